#pragma once

// The one central state object of the running app: the local player's profile, the choices for
// the next match, the room state during matchmaking and the turn state of the running match, so
// that screens of different scenes can hand data to each other. Main thread only.
//
// Instance() creates it on first use. resetAllDataOnLogout() puts every field back to its default
// (a new empty PlayerData) in place, so references taken from Instance() stay valid;
// ResetInstance() drops it altogether (tests), and the next Instance() creates a new one.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/account/Opponent.h"
#include "game/account/PlayerData.h"
#include "game/core/state/AppLifecycle.h"
#include "game/core/state/Enums.h"
#include "game/core/state/IMiniGame.h"
#include "game/core/state/Picture.h"

namespace ludo {

class PlayerController;  // a seat of the match screen

class GameManager {
public:
    // The app's one state is Instance(); a test or tool may hold states of its own and hand them
    // to the screens it builds.
    GameManager() = default;
    static GameManager& Instance();

    // Replaces the state by a freshly constructed one: every field back to its default.
    static void resetAllDataOnLogout();
    // Drops the state; the next Instance() builds a new one. The installed lifecycle stays.
    static void ResetInstance();

    // The start-up code's recovery steps; null (the default) leaves a restart to logging only.
    // Not owned; survives resetAllDataOnLogout.
    static void SetLifecycle(AppLifecycle* lifecycle);
    static AppLifecycle* Lifecycle();

    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    bool IsConnected() const { return isConnected; }
    // Stores the flag. Losing the connection in any scene after the start-up scene restarts the
    // app through RestartForConnectionRefresh at once.
    void SetIsConnected(bool value);

    // Clears the bookkeeping of a match before a new one or after leaving one. An offline game
    // without a connection stays offline.
    void resetAllData();
    void resetTurnVariables() { StopTimer = false; }

    // Recovery after a lost connection or a failed room operation: forgets the login and the scene
    // load, tears down the persistent objects and reloads the start-up scene.
    void RestartForConnectionRefresh();

    // Fields in declaration order, with the defaults of a new state.
    ludo::PlayerData PlayerData;
    GameMode Mode = GameMode::Classic;
    GameType Type = GameType::TwoPlayer;
    int PayoutCoins = 150000;  // entry bet in coins
    bool JoinedByID = false;   // joined a private room by typing its code
    int mPlayersCount = 0;     // seats taken in the room, computer seats included
    bool RoomOwner = false;
    std::vector<Opponent> mOpponents;
    int RequiredPlayers = 4;
    int ReadyPlayersCount = 0;
    float PlayerTime = 10.0f;  // seconds a seat has for each step of its turn
    bool OfflineMode = false;
    // Offline computer seats play the hard level; online ones always play the built-in choice, so
    // that every device of a room plays them alike.
    bool HardComputer = false;
    bool StopTimer = false;
    bool IsMyTurn = false;
    bool DiceShot = false;
    std::vector<PlayerController*> mActivePlayers;  // not owned; seats in turn order
    PlayerController* mCurrentPlayer = nullptr;     // not owned
    std::string firstPlayerInGame;                  // account id of the first mover
    int mRegion = 0;                                // index into Config::bidCards
    std::vector<int> botDiceValues;
    std::vector<float> botDelays;
    bool needToKillOpponentToEnterHome = false;
    std::string GameScene;  // name of the match scene to load
    bool isLogedIn = false;
    std::optional<Picture> FacebookAvatar;  // the downloaded social profile picture
    std::vector<std::vector<std::string>> friendsStatuses;
    IMiniGame* miniGame = nullptr;  // not owned; the running match's rules controller
    bool gameSceneStarted = false;
    // A private room the results window went back to: the menu opens its waiting screen.
    std::string returnToRoom;
    // Offline: the saved match (its text) the match scene goes on with; empty for a new match.
    std::string savedMatch;
    // Offline: the name the local seat plays under when it was typed in the set-up (people sharing
    // the device) or saved with the match; empty: the profile's name.
    std::string localPersonName;

private:
    GameManager(GameManager&&) = default;
    GameManager& operator=(GameManager&&) = default;

    bool isConnected = true;
};

}  // namespace ludo
