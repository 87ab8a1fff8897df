#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/core/state/Enums.h"
#include "game/core/state/Picture.h"
#include "game/core/ui/Event.h"

namespace engine {
// The events below use this type and the other forward-declared ones just as pointers or
// references, for which an incomplete type is enough, so their headers need not be included here.
class Node;
}

namespace ludo {

// Records and objects that events carry; they are defined where they live.
struct Opponent;
struct PlayerFriend;
struct Chest;
class PlayerController;

using Action = std::function<void()>;

// The hub through which screens talk: one named event per request or notice. Each event is
// created with its own field name as its name. Arguments: a rect transform or scene object is a
// node.
struct Events {
    static inline Event<> ApplicationPaused{"ApplicationPaused"};
    static inline Event<> ApplicationResumed{"ApplicationResumed"};
    static inline Event<> SceneLoaded{"SceneLoaded"};
    static inline Event<> RequestLoginOptions{"RequestLoginOptions"};
    static inline Event<> RequestIdLogin{"RequestIdLogin"};
    static inline Event<std::string> RequestIdRegisterFailed{"RequestIdRegisterFailed"};
    static inline Event<std::string> RequestIdLoginFailed{"RequestIdLoginFailed"};
    static inline Event<std::string> RequestOnResetPassword{"RequestOnResetPassword"};
    static inline Event<> RequestNameChange{"RequestNameChange"};
    static inline Event<std::string, std::string, Action> RequestErrorPopup{"RequestErrorPopup"};
    static inline Event<int> RequestLoading{"RequestLoading"};
    static inline Event<bool> ShowUILoader{"ShowUILoader"};
    static inline Event<> RequestHome{"RequestHome"};
    // The results window's "Check the dice": every roll of the match recomputed (DiceCheckPopup);
    // the match's prize id and its rolls ("roll <id> <value>") as the window kept them.
    static inline Event<std::string, std::vector<std::string>> RequestDiceCheck{"RequestDiceCheck"};
    static inline Event<int, bool> RequestEquipments{"RequestEquipments"};
    static inline Event<> RequestPlayerProfile{"RequestPlayerProfile"};
    static inline Event<std::string> RequestPlayerInfo{"RequestPlayerInfo"};
    static inline Event<std::string> RequestOpponentProfile{"RequestOpponentProfile"};
    static inline Event<> RequestSettings{"RequestSettings"};
    static inline Event<> RequestShop{"RequestShop"};
    static inline Event<> RequestUpdateUI{"RequestUpdateUI"};
    static inline Event<> RequestProfileUpdateUI{"RequestProfileUpdateUI"};
    static inline Event<bool> RequestCurrencyUpdateUI{"RequestCurrencyUpdateUI"};
    static inline Event<> RequestGameConfig{"RequestGameConfig"};
    static inline Event<int> RequestPrivateConfig{"RequestPrivateConfig"};
    static inline Event<std::string> RequestGameMatch{"RequestGameMatch"};
    static inline Event<const Opponent&> RequestOpponentJoined{"RequestOpponentJoined"};
    static inline Event<const Opponent&> RequestOpponentDisconnected{"RequestOpponentDisconnected"};
    static inline Event<> RequestStartGame{"RequestStartGame"};
    static inline Event<std::string> RequestUpdateRoomCode{"RequestUpdateRoomCode"};
    static inline Event<> RequestDailyRewards{"RequestDailyRewards"};
    static inline Event<int, int, int> RequestItemLocked{"RequestItemLocked"};
    static inline Event<std::string> RequestToast{"RequestToast"};
    static inline Event<> RequestFreeRewards{"RequestFreeRewards"};
    static inline Event<> RequestFortuneWheel{"RequestFortuneWheel"};
    static inline Event<> RequesOfflineMode{"RequesOfflineMode"};
    static inline Event<engine::Node*, int, Action> RequesCoinsColectionAnimation{"RequesCoinsColectionAnimation"};
    static inline Event<engine::Node*, int, Action> RequesGemsColectionAnimation{"RequesGemsColectionAnimation"};
    static inline Event<std::string, std::string, Action, bool> RequestConfirmPopup{"RequestConfirmPopup"};
    static inline Event<std::string, std::string> RequestAlertPopup{"RequestAlertPopup"};
    // A title and lines too many for the alert (the game services' achievements and scores).
    static inline Event<std::string, std::string> RequestListPopup{"RequestListPopup"};
    static inline Event<std::string, std::string, Action> RequestNotEnoughCoinsPopup{"RequestNotEnoughCoinsPopup"};
    static inline Event<std::string, std::string, Action> RequestNotEnoughGemsPopup{"RequestNotEnoughGemsPopup"};
    static inline Event<engine::Node*, engine::Node*, engine::Node*> RequestChatPopup{"RequestChatPopup"};
    static inline Event<std::string, Action, Action> RequestRewardedVideo{"RequestRewardedVideo"};
    static inline Event<> RequestExitGame{"RequestExitGame"};
    static inline Event<> RequestUpdateFriends{"RequestUpdateFriends"};
    static inline Event<> RequestRemoveAds{"RequestRemoveAds"};
    static inline Event<Action> RequestLevelUp{"RequestLevelUp"};
    static inline Event<const Chest&> RequestOpenChest{"RequestOpenChest"};
    static inline Event<> RequestChests{"RequestChests"};
    static inline Event<> RequestPopupClose{"RequestPopupClose"};
    static inline Event<> RequestChestsUpdate{"RequestChestsUpdate"};
    static inline Event<const Chest&> RequestInfoChest{"RequestInfoChest"};
    static inline Event<const PlayerFriend&> RequestOnlineNotification{"RequestOnlineNotification"};
    static inline Event<const PlayerFriend&, int, GameMode> RequestChallengeNotification{"RequestChallengeNotification"};
    static inline Event<const PlayerFriend&, std::string, int, GameMode> RequestChallengeAcceptedNotification{"RequestChallengeAcceptedNotification"};
    static inline Event<const PlayerFriend&> RequestFriendNotification{"RequestFriendNotification"};
    static inline Event<PlayerController*> RequestPlayAgainNotification{"RequestPlayAgainNotification"};
    // A player of the match asks the local player to be friends (friend id, name).
    static inline Event<std::string, std::string> RequestInMatchFriendRequest{"RequestInMatchFriendRequest"};
    static inline Event<const PlayerFriend&, Picture> RequestChallengeConfig{"RequestChallengeConfig"};
    static inline Event<> RequestSendChallenge{"RequestSendChallenge"};
    static inline Event<int> RequestSendGift{"RequestSendGift"};
    static inline Event<std::string, bool> RequestCollectGift{"RequestCollectGift"};
    static inline Event<std::string> RequestInvite{"RequestInvite"};
    static inline Event<Action> RequestLeaveRoom{"RequestLeaveRoom"};
    static inline Event<int, int, Action> RequestItemSale{"RequestItemSale"};
    static inline Event<const PlayerFriend&, std::string, GameMode> RequestPrivateGameInvitation{"RequestPrivateGameInvitation"};

    // Drops every subscriber of every event (a fresh start for tests and restarts).
    static void ClearAll();
};

}  // namespace ludo
