// The named server functions the game calls. The caller is always the session's account; a
// sender id inside the parameters is replaced by it, never trusted.
#include "server/backend/Api.h"

#include <algorithm>
#include <limits>

#include "server/auth/Crypto.h"
#include "server/core/Log.h"

namespace ludo::server {

namespace {

// The SendGift error text spells out the number 100, so change both together.
constexpr std::size_t kMaxGifts = 100;

// A function's own failure (an unknown target...) is an answer, not a failed request.
Json FunctionError(const std::string& code, const std::string& message) {
    // This travels as a successful Result, so the client has to look at "ok" and not only at the
    // HTTP status.
    return {{"ok", false}, {"function_error", {{"code", code}, {"message", message}}}};
}

Result<std::string> OptionalText(const Json& params, const char* field, std::size_t maxLen) {
    return GetOptString(params, field, maxLen);
}

// A target that takes no more messages just now (its own limits) is skipped, not a failure.
bool TargetFull(const Error& e) { return e.status == 429; }

Error SenderLimited() { return Error{429, "rate_limited", "too many messages sent; wait a moment"}; }

}  // namespace

Status Api::SetServerKey(const std::string& caller, const std::string& key, const std::string& value) {
    UserData rec;
    rec[key] = UserRecord{value, true, clock_.NowMs()};
    // The server's own keys are written whatever the account keeps besides.
    return store_.PutUserData(caller, rec, std::numeric_limits<std::size_t>::max());
}

Result<Json> Api::PushToFriends(const std::string& caller, const char* code, const std::string& title,
                                const std::string& body) {
    auto friends = store_.ListFriends(caller);
    if (!friends.ok()) return friends.error();
    if (!TakeSenderBudget(caller, 1)) return SenderLimited();
    std::size_t delivered = 0;
    for (const auto& f : *friends) {
        auto sent = SendPush(f, Json{{"SenderId", caller}, {"MessageCode", code}}, std::nullopt, title, body);
        if (!sent.ok() && !TargetFull(sent.error())) return sent.error();
        delivered += sent.ok() ? 1 : 0;
    }
    return Json{{"ok", true}, {"result", {{"delivered_to", delivered}}}};
}

Result<bool> Api::KeepsFriend(const std::string& caller, const std::string& target) {
    auto friends = store_.ListFriends(caller);
    if (!friends.ok()) return friends.error();
    return std::find(friends->begin(), friends->end(), target) != friends->end();
}

Result<Json> Api::PushToTarget(const std::string& caller, const Json& params, const char* code, bool withRoom,
                               Reach reach) {
    auto target = GetString(params, "TargetId", 64);
    if (!target.ok()) return target.error();
    auto body = OptionalText(params, "Body", 256);
    if (!body.ok()) return body.error();
    Json custom = {{"SenderId", caller}, {"MessageCode", code}};
    if (params.contains("Region")) {
        auto region = GetIntOrText(params, "Region", 0, 1000000);
        if (!region.ok()) return region.error();
        custom["Region"] = std::to_string(*region);
    }
    if (params.contains("Mode")) {
        auto mode = GetIntOrText(params, "Mode", 0, 1000);
        if (!mode.ok()) return mode.error();
        custom["Mode"] = std::to_string(*mode);
    }
    if (withRoom) {
        auto room = GetString(params, "RoomID", 64);
        if (!room.ok()) return room.error();
        custom["RoomID"] = *room;
    }
    if (*target == caller) return FunctionError("invalid_target", "a player cannot send this to itself");
    auto acc = store_.GetAccount(*target);
    if (!acc.ok()) return acc.error();
    if (!*acc) return FunctionError("target_not_found", "no such player: " + *target);
    // Challenges and invitations go to friends only (each keeps the other), so a stranger cannot
    // call anyone into a room; the answer to a friend request needs the caller to keep the target.
    if (reach != Reach::Anyone) {
        auto keeps = KeepsFriend(caller, *target);
        if (!keeps.ok()) return keeps.error();
        if (*keeps && reach == Reach::Friends) keeps = KeepsFriend(*target, caller);
        if (!keeps.ok()) return keeps.error();
        if (!*keeps) return FunctionError("not_a_friend", *target + " is not a friend of the caller");
    }
    if (!TakeSenderBudget(caller, 1)) return SenderLimited();
    LUDO_TRY(SendPush(*target, custom, std::nullopt, "", *body));
    return Json{{"ok", true}, {"result", {{"delivered_to", 1}}}};
}

Result<Json> Api::CallFunction(const HttpRequest& request, const std::string& caller, const Json& params) {
    const std::string name = request.path.substr(std::string("/v1/functions/").size());

    if (name == "UpdateUserData" || name == "SendOfflineStatusToAllFriends") {
        auto key = GetString(params, "keyName", 64);
        if (!key.ok()) return key.error();
        if (!ValidKey(*key)) return BadRequest("invalid_key", "invalid user-data key: " + *key);
        auto value = GetString(params, "valueString", config_.maxValueBytes, true);
        if (!value.ok()) return value.error();
        LUDO_TRY(SetServerKey(caller, *key, *value));
        if (name == "UpdateUserData") return Json{{"ok", true}, {"result", {{"updated", *key}}}};
        return PushToFriends(caller, "STATUS_OFFLINE", "", "");
    }
    if (name == "SendOnlineNotificationToAllFriends" || name == "SendOnlineStatusToAllFriends") {
        auto title = OptionalText(params, "Title", 128);
        if (!title.ok()) return title.error();
        auto body = OptionalText(params, "Body", 256);
        if (!body.ok()) return body.error();
        // Only the notification variant is shown to the friends as a visible message.
        bool visible = name == "SendOnlineNotificationToAllFriends";
        return PushToFriends(caller, "STATUS_ONLINE", visible ? *title : "", visible ? *body : "");
    }
    if (name == "AddFriend") return PushToTarget(caller, params, "FRIEND_REQUEST", false, Reach::Anyone);
    if (name == "FriendAdded") return PushToTarget(caller, params, "FRIEND_REQUEST_ACCEPTED", false, Reach::CallerKeeps);
    if (name == "SendChallenge") return PushToTarget(caller, params, "CHALLENGE_TO_PLAY", false, Reach::Friends);
    if (name == "ChallengeAccepted") return PushToTarget(caller, params, "CHALLENGE_ACCEPTED", true, Reach::Friends);
    if (name == "InviteFriend") return PushToTarget(caller, params, "INVITE_TO_PLAY_PRIVATE", true, Reach::Friends);
    if (name == "SendGift") return SendGifts(caller, params);
    if (name == "RedeemInvite") return RedeemInvite(caller, params);
    return NotFound("unknown_function", "no server function named \"" + name + "\"");
}

Result<Json> Api::SendGifts(const std::string& caller, const Json& params) {
    auto it = params.find("Data");
    if (it == params.end()) return BadRequest("missing_field", "missing field \"Data\"");
    if (!it->is_array() || it->empty() || it->size() > kMaxGifts)
        return BadRequest("invalid_field", "field \"Data\" must be a list of 1 to 100 gifts");
    // Check every gift before sending any, so a bad list sends nothing.
    struct Out {
        std::string target, code, title, message;
        Json gift;
    };
    std::vector<Out> outs;
    for (const auto& g : *it) {
        if (!g.is_object()) return BadRequest("invalid_field", "each gift is an object");
        auto target = GetString(g, "mTargetId", 64);
        if (!target.ok()) return target.error();
        auto code = GetString(g, "mMessageCode", 32);
        if (!code.ok()) return code.error();
        if (*code != "SEND_GIFT" && *code != "SEND_GIFT_REQUEST")
            return BadRequest("invalid_field", "mMessageCode must be SEND_GIFT or SEND_GIFT_REQUEST");
        Out o{*target, *code, "", "", Json::object()};
        for (const char* f : {"mSenderName", "mTitle", "mMessage"}) {
            auto v = OptionalText(g, f, 256);
            if (!v.ok()) return v.error();
            o.gift[f] = *v;
        }
        o.title = o.gift["mTitle"];
        o.message = o.gift["mMessage"];
        o.gift = Json{{"SenderId", caller},          {"mTargetId", *target},
                      {"mSenderName", o.gift["mSenderName"]}, {"mTitle", o.title},
                      {"mMessage", o.message},       {"mMessageCode", *code}};
        outs.push_back(std::move(o));
    }
    if (!TakeSenderBudget(caller, static_cast<double>(outs.size()))) return SenderLimited();
    std::size_t delivered = 0;
    Json skipped = Json::array();
    for (auto& o : outs) {
        // Only friends get gifts (an unknown account or oneself is never one).
        auto keeps = KeepsFriend(caller, o.target);
        if (keeps.ok() && *keeps) keeps = KeepsFriend(o.target, caller);
        if (!keeps.ok()) return keeps.error();
        if (!*keeps) {
            skipped.push_back(o.target);
            continue;
        }
        std::optional<Json> giftData;
        if (o.code == "SEND_GIFT") {
            // Kept under its own id, so that it is collected once, whichever device claims it.
            GiftRecord record{RandomHex(20), caller, o.target, o.code, clock_.NowMs(), "", 0};
            LUDO_TRY(store_.RecordGifts({record}));
            o.gift["GiftId"] = record.id;
            giftData = o.gift;
        }
        auto sent = SendPush(o.target, Json{{"SenderId", caller}, {"MessageCode", o.code}}, giftData, o.title, o.message);
        if (!sent.ok() && !TargetFull(sent.error())) return sent.error();
        if (!sent.ok()) {
            skipped.push_back(o.target);
            continue;
        }
        ++delivered;
    }
    if (delivered == 0) return FunctionError("not_a_friend", "no gift went to a friend");
    return Json{{"ok", true}, {"result", {{"delivered_to", delivered}, {"skipped", skipped}}}};
}

Result<Json> Api::RedeemInvite(const std::string& caller, const Json& params) {
    auto inviter = GetString(params, "InviterId", 64);
    if (!inviter.ok()) return inviter.error();
    if (*inviter == caller) return FunctionError("invalid_target", "a player cannot invite itself");
    auto acc = store_.GetAccount(*inviter);
    if (!acc.ok()) return acc.error();
    if (!*acc) return FunctionError("target_not_found", "no such player: " + *inviter);
    const std::int64_t now = clock_.NowMs();
    GiftRecord reward{RandomHex(20), caller, *inviter, "INVITE_REWARD", now, "", 0};
    auto redeemed = store_.RedeemInvitation(caller, *inviter, reward, now);
    if (!redeemed.ok()) return redeemed.error();
    if (!*redeemed) return FunctionError("already_redeemed", "this player redeemed an invitation before");
    // The reward is kept; a push that cannot go now (the inviter's limits) comes again with its
    // pending gifts, so the push's failure does not undo the redemption.
    Json giftData = {{"SenderId", caller}, {"mTargetId", *inviter}, {"mMessageCode", "INVITE_REWARD"},
                     {"GiftId", reward.id}};
    auto sent = SendPush(*inviter, Json{{"SenderId", caller}, {"MessageCode", "INVITE_REWARD"}}, giftData, "",
                         "A friend you invited joined the game!");
    if (!sent.ok()) spdlog::warn("invitation reward push not sent inviter={} reason={}", LogValue(*inviter), LogValue(sent.error().message));
    return Json{{"ok", true}, {"result", {{"inviter", *inviter}}}};
}

Result<Json> Api::ClaimGift(const HttpRequest&, const std::string& caller, const Json& body) {
    auto id = GetString(body, "gift_id", 64);
    if (!id.ok()) return id.error();
    auto device = GetString(body, "device_id", 128);
    if (!device.ok()) return device.error();
    auto kept = store_.ClaimGift(*id, caller, *device, clock_.NowMs());
    if (!kept.ok()) return kept.error();
    if (!*kept) return NotFound("not_found", "no such gift for this player");
    // The device that holds the claim may ask again (an answer lost, an app killed before its
    // grant) and is told again that the gift is its own; any other device is told it is taken.
    return Json{{"gift_id", (*kept)->id},
                {"kind", (*kept)->kind},
                {"sender_id", (*kept)->senderId},
                {"granted", (*kept)->claimedBy == *device}};
}

}  // namespace ludo::server
