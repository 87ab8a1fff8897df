#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Components.h"
#include "game/account/Social.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/CanvasElement.h"

namespace engine {
class TextInput;
}

namespace ludo {

class BackendRooms;
class Config;
struct BidCard;

// One bet card of the carousel: the table's logo and name, its entry fee and the prize it shows.
class BidCardItem : public engine::Component {
public:
    explicit BidCardItem(GameManager& state) : state_(state) {}

    int currentIndex = 0;  // the card's mId, the bet index
    int entryFee = 0;
    engine::Image* logo = nullptr;
    engine::Text* nameText = nullptr;
    engine::Text* prizeText = nullptr;
    engine::Text* playersCountText = nullptr;
    engine::Text* entryFeeText = nullptr;
    engine::Text* gameModeText = nullptr;
    engine::Text* gameModeHintText = nullptr;
    engine::Button* button = nullptr;
    BackendRooms* rooms = nullptr;  // tells the count of players, when connected

    void UpdateUI();
    // A random match at this card's bet, or the coin offer when the wallet cannot pay it.
    void OnClick();
    // A challenge at this card's bet, or the same coin offer; `onChallengeSent` hides the
    // challenge set-up.
    void OnSendChallenge();
    std::function<void()> onChallengeSent;

private:
    // The card's fee and index into the state, or the coin offer (false) when the wallet cannot pay.
    bool ChooseBet();
    GameManager& state_;
};

// The bet carousel: the cards side by side, the current one large in the middle; the arrows move
// one card, a drag glides to the nearest card.
class SliderMenu : public engine::Component {
public:
    static constexpr int TOTAL_MENU_ITEMS = 10;
    static constexpr float ADJACENTDISTANCE = 400;
    static constexpr float HIGHLIGHTEDSCALEFACTOR = 1.3f;  // the layout's cards are drawn at the small size

    engine::Node* Parent = nullptr;  // the card strip
    std::vector<BidCardItem*> selectableMenuItemsArray;
    int currentItemIndex = 0;
    BidCardItem* SelectedDidItem = nullptr;
    engine::Button* startButton = nullptr;
    engine::Button* nextBtn = nullptr;
    engine::Button* prevBtn = nullptr;
    engine::Text* positionText = nullptr;  // "TABLE 3 OF 8" between the arrows
    bool challenge = false;                 // PLAY sends a challenge instead of a random match

    void Next();
    void Prev();
    void Select(int index);
    void OnPlayButton();
    void RefreshButtons();
    void Update() override;

private:
    int Last() const;
};

// The online set-up of a two- or four-seat random match: the mode and the bet.
class GameConfigrationController : public CanvasElement {
public:
    GameConfigrationController(GameManager& state, BackendRooms* rooms) : state_(state), rooms_(rooms) {}

    // How often the count of players on the cards is asked again while the screen shows.
    static constexpr double kCountEverySeconds = 10;

    engine::Text* titleText = nullptr;
    std::vector<engine::Toggle*> Toggles;  // Classic, Quick, Master
    SliderMenu* sliderMenu = nullptr;
    int currentBidIndex = 0;

    void Subscribe() override;
    void Unsubscribe() override;
    void OnStartShowing() override;
    void OnFinishHiding() override;
    void UpdateUI();
    void OnBack();
    void Update() override;

private:
    void OnRequest();
    void AskCount();
    GameManager& state_;
    BackendRooms* rooms_;
    double countWait_ = 0;
    int shownOnline_ = -2;  // the count the cards show (-2: none yet)
};

// The challenge to one friend: the mode (Quick first) and the bet of a two-seat match.
class ChallengeConfigration : public CanvasElement {
public:
    explicit ChallengeConfigration(GameManager& state) : state_(state) {}

    std::vector<engine::Toggle*> Toggles;  // Classic, Quick, Master
    SliderMenu* sliderMenu = nullptr;
    engine::Text* titleText = nullptr;
    engine::Image* friendAvatar = nullptr;  // the friend's picture slot
    engine::Text* friendLevel = nullptr;
    PlayerFriend mFriend;

    void Subscribe() override;
    void Unsubscribe() override;
    void OnStartShowing() override;
    void OnFinishHiding() override;
    void UpdateUI();
    void OnBack();

private:
    void OnRequest(const PlayerFriend& f, Picture picture);
    void OnSendChallenge();
    GameManager& state_;
};

// The private room's set-up: create a room (then its mode) or type a code to join one.
class PrivateConfigrationController : public CanvasElement {
public:
    PrivateConfigrationController(GameManager& state, BackendRooms* rooms) : state_(state), rooms_(rooms) {}

    engine::Node* popupPlayWithFriends = nullptr;
    engine::Node* popupSelectMode = nullptr;
    engine::Node* popupJoinRoom = nullptr;
    engine::Node* popupRoomUnavalible = nullptr;
    engine::Button* buttonJoinById = nullptr;
    engine::TextInput* roomCodeInput = nullptr;
    engine::Text* codeHint = nullptr;  // "Enter the 8-digit code" while the code is short

    void Subscribe() override;
    void Unsubscribe() override;
    void OnFinishHiding() override;
    void ShowPopup(int which);
    void OnCreate();
    void OnModeChosen(int mode);
    void OnJoin();
    void OnCodeChanged(const std::string& code);
    void OnJoinById();
    void OnClose();

private:
    void OnRequest(int which);
    void Swap(engine::Node* from, engine::Node* to);
    GameManager& state_;
    BackendRooms* rooms_;
    std::vector<engine::TaskHandle> steps_;
};

// Builds the challenge set-up ("ChallengeConfig") under `canvas`.
ChallengeConfigration* BuildChallengeConfigScreen(engine::Node* canvas, GameManager& state, const Config* config);

// What a bet card says of the players: "N online, K at this table" ("" while not told).
std::string PlayersCountText(const BackendRooms* rooms, GameMode mode, GameType type, int fee);

// A room code as the join dialog takes it: exactly eight digits, nothing around them.
bool IsRoomCode(const std::string& code);

// Builds the online set-up screen ("OnlineConfig") and the private set-up screen
// ("PrivateConfig") under `canvas`; `rooms` may be null (nothing is joined).
GameConfigrationController* BuildOnlineConfigScreen(engine::Node* canvas, GameManager& state, const Config* config,
                                                    BackendRooms* rooms);
PrivateConfigrationController* BuildPrivateConfigScreen(engine::Node* canvas, GameManager& state, BackendRooms* rooms);

}  // namespace ludo
