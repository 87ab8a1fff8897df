#pragma once

// The social screens: the menu's friends tab with its three pages (friends, inbox, gifts), the
// gift popups (choosing friends, the gift card), and the popups of requests from friends (a friend
// request, a friend online, a challenge, a challenge accepted, an invitation into a private room,
// the invite list of the own private room). They act through FriendActions (game/social).

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Components.h"
#include "game/account/Social.h"
#include "game/core/ui/BasePopup.h"
#include "game/core/ui/CanvasElement.h"
#include "game/social/GiftCollector.h"

namespace ludo {

class Config;
class FriendActions;
class GameManager;

// Shows a friend's avatar and frame: the catalogue's avatar when the friend uses one (pictures of
// other players are not downloaded yet; the first avatar stands in).
void ShowFriendPicture(engine::Image* avatar, engine::Image* frame, const PlayerFriend& f, const Config* config);

// One friend row of the friends page.
class FriendListItem : public engine::Component {
public:
    PlayerFriend mFriend;
    std::string friendID;
    engine::Text* nameText = nullptr;
    engine::Text* levelText = nullptr;
    engine::Text* statusText = nullptr;
    engine::Image* onlineIndicator = nullptr;
    engine::Node* challengeButton = nullptr;
    engine::Node* giftButton = nullptr;
    engine::Node* giftTimer = nullptr;  // the send-gift button's timer badge
    engine::Text* giftTimerText = nullptr;
    engine::Node* removeButton = nullptr;

    void RefreshStatus(std::int64_t nowMs);
    void RefreshGiftTimer();
    void SetRemoveMode(bool on);
};

// The friends page: rows, the name filter, remove mode, the share buttons and the private-room
// buttons.
class FriendsController : public CanvasElement {
public:
    engine::Node* container = nullptr;
    engine::ScrollList* list = nullptr;
    engine::Node* placeholder = nullptr;
    engine::TextInput* filter = nullptr;
    engine::Node* whatsAppShare = nullptr;
    engine::Node* share = nullptr;
    std::vector<FriendListItem*> rows;
    bool canRemove = false;
    const Config* config = nullptr;

    void Subscribe() override;
    void Unsubscribe() override;
    void OnStartShowing() override;
    void OnFinishHiding() override;
    // The page subscribes itself while the menu lives (no canvas manager holds it), so it also
    // leaves on its own when the menu scene goes.
    void OnDestroy() override { Unsubscribe(); }

    void Rebuild();
    void OnUpdateFriends();
    void ToggleRemove();
    void Filter(const std::string& text);
    void Share(bool whatsApp);
};

// The inbox page: one row per entry, each with its one action.
class FriendsInboxController : public CanvasElement {
public:
    engine::Node* container = nullptr;
    engine::ScrollList* list = nullptr;
    engine::Node* placeholder = nullptr;
    engine::Node* sendRequest = nullptr;
    engine::Text* hint = nullptr;
    const Config* config = nullptr;

    void OnStartShowing() override;
    void OnFinishHiding() override;
    void Rebuild();
    void Act(const InboxMessage& entry);
    void Reject(const InboxMessage& entry);
    // The row slides out to the right, then its entry leaves the stored inbox.
    void RemoveRow(const InboxMessage& entry);

private:
    std::set<int> acting_;  // entries whose answer is on its way
};

// The gifts page: send gifts, ask for gifts, and what the daily limit allows.
class FriendsGiftController : public CanvasElement {
public:
    engine::Node* sendGifts = nullptr;
    engine::Node* sendRequest = nullptr;
    engine::Text* hint = nullptr;
    void OnStartShowing() override;
};

// The friends tab: its three pages behind a row of page buttons.
class SocialPage : public engine::Component {
public:
    std::vector<engine::Node*> pages;    // friends, inbox, gifts
    std::vector<engine::Image*> buttons;  // their page buttons
    int current = 0;
    void OnEnable() override { ShowPage(current); }
    void ShowPage(int index);
};

// Friends to send a gift to (mode 0) or ask one from (mode 1), all chosen at first.
class SelectForGiftPopup : public BasePopup {
public:
    engine::Text* title = nullptr;
    engine::Node* container = nullptr;
    engine::Toggle* selectAll = nullptr;
    const Config* config = nullptr;
    int mRequest = 0;
    bool applyAll = true;
    struct Row {
        PlayerFriend f;
        engine::Toggle* toggle = nullptr;
        engine::Node* node = nullptr;
    };
    std::vector<Row> rows;

    void Subscribe() override;
    void Unsubscribe() override;
    void Open(int mode);
    void OnStartShowing() override;
    void OnStartHiding() override;
    void OnSelectAll(bool on);
    void OnRowChanged();
    void Send();
};

// The gift card: the gift's reward revealed, and a free card after a rewarded ad.
class CollectGiftCardPopup : public BasePopup {
public:
    engine::Text* title = nullptr;
    engine::Node* effect = nullptr;  // the glow behind the card
    engine::Node* card = nullptr;
    engine::Image* cardIcon = nullptr;
    engine::Text* cardName = nullptr;
    engine::Text* cardAmount = nullptr;
    engine::Node* freeCardButton = nullptr;
    bool canGetFreeCard = false;
    std::string giftId;  // the collected gift, for its free card
    std::optional<GiftReward> reward;

    void Subscribe() override;
    void Unsubscribe() override;
    // Shows a reward that was granted already (the popup only shows it).
    void ShowReward(const std::string& heading, const GiftReward& granted, bool freeCard, const std::string& gift);
    void OnCollectGift(std::string heading, bool freeCard);
    void FreeCard();
    void Close();

private:
    engine::Task Reveal();
};

// The small popups a friend's push opens: they fly in from the top and hide after 10 s unless a
// button is pressed. `kind` says which.
class FriendNotification : public BasePopup {
public:
    enum class Kind { FriendRequest, Online, Challenge, ChallengeAccepted };
    Kind kind = Kind::FriendRequest;
    engine::Image* avatar = nullptr;
    engine::Image* frame = nullptr;
    engine::Text* playerName = nullptr;
    engine::Text* notificationMessage = nullptr;
    const Config* config = nullptr;
    PlayerFriend mFriend;
    int mRegion = 0;
    GameMode mode = GameMode::Classic;
    std::string mRoomID;
    double hideAfter = 10;
    // Play now of an accepted challenge: joins the room by name (BackendRooms::JoinChallenge).
    std::function<void(const std::string& room, int region, GameMode mode)> onPlayNow;
    // Makes the challenge's room when no matchmaking screen takes RequestGameMatch.
    std::function<void(const std::string& room)> onCreateRoom;

    void Subscribe() override;
    void Unsubscribe() override;
    void OnStartShowing() override;
    void Open(const PlayerFriend& f);
    void Accept();
    void Close();

private:
    engine::Task HideLater();
    engine::TaskHandle hide_;
};

// An invitation into a friend's private room; stays until a button is pressed.
class PrivateGameInvitationPopup : public BasePopup {
public:
    engine::Image* avatar = nullptr;
    engine::Image* frame = nullptr;
    engine::Text* playerName = nullptr;
    engine::Text* playerLevel = nullptr;
    engine::Text* payoutCoinsText = nullptr;
    const Config* config = nullptr;
    PlayerFriend mFriend;
    std::string mRoomID;
    GameMode mode = GameMode::Classic;
    // Joins the room (BackendRooms::JoinRoomByID in the app).
    std::function<void(const std::string& room, int region, GameMode mode)> joinRoom;

    void Subscribe() override;
    void Unsubscribe() override;
    void OnInvitation(const PlayerFriend& f, std::string room, GameMode m);
    void OnStartShowing() override;
    void Accept();
    void Close();
};

// The own private room's invite list: every friend with an invite button, and the share.
class InviteFriendsPopup : public BasePopup {
public:
    engine::Text* roomCodeText = nullptr;
    engine::Node* container = nullptr;
    const Config* config = nullptr;
    std::string mRoomCode;

    void Subscribe() override;
    void Unsubscribe() override;
    void Open(std::string roomCode);
    void OnStartShowing() override;
    void OnStartHiding() override;
    void Share();
};

// The friend-request dialog of a match: another player asks to be friends; accepting makes both
// friends (the same handshake as a request from outside: added, then told).
class ChatListener : public CanvasElement {
public:
    engine::Node* dialog = nullptr;  // the flying part
    engine::Text* text = nullptr;
    engine::Node* rejectButton = nullptr;
    engine::Node* acceptButton = nullptr;
    engine::Node* addedFriendWindow = nullptr;
    std::string friendID, senderID, roomName, type;

    void Subscribe() override;
    void Unsubscribe() override;
    void showInvitationDialog(const std::string& friendId, const std::string& name, const std::string& room);
    void accept();
    void hideDialog();
};

// The dialog in a root of its own over the match (MatchSceneOptions::extraScreens).
ChatListener* BuildChatListener(engine::Engine& engine);

struct SocialScreens {
    engine::Node* page = nullptr;    // the friends tab's page
    engine::Node* popups = nullptr;  // the root of the social popups
};

// How the popups reach the rooms (BackendRooms in the app): joining a friend's private room by its
// code, and the challenger joining the challenge's room. Null: the button only closes its popup.
struct SocialHooks {
    std::function<void(const std::string& room, int region, GameMode mode)> joinRoom;
    std::function<void(const std::string& room, int region, GameMode mode)> joinChallenge;
    // The challenged player's room "CH-" + the challenger's id, made when nothing else makes it.
    std::function<void(const std::string& room)> createChallengeRoom;
};

// The friends tab's page under `menu`, and the popups in a root of their own over the menu.
SocialScreens BuildSocialScreens(engine::Engine& engine, engine::Node* menu, SocialHooks hooks = {});

}  // namespace ludo
