#pragma once

namespace ludo {

// How the match flow talks to the rules controller of the running match. The match scene creates
// the controller and hands it to GameManager::miniGame for as long as the scene runs.
class IMiniGame {
public:
    virtual ~IMiniGame() = default;

    // A computer seat should roll; first is true for the first roll of its turn.
    virtual void BotTurn(bool first) = 0;
    // Kept for the interface's shape; nothing calls it.
    virtual void CheckShot() = 0;
    // A turn of the local player begins.
    virtual void setMyTurn() = 0;
    // A turn of another person begins.
    virtual void setOpponentTurn() = 0;
};

}  // namespace ludo
