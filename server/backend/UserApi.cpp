// Player data, friends, push registration, remote configuration, analytics, achievements and
// leaderboards.
#include <set>

#include "game/account/PlayerNameRule.h"
#include "server/backend/Api.h"
#include "server/core/Url.h"

namespace ludo::server {

namespace {

// Counts all keys of a request, including those that are then ignored as server-owned.
constexpr std::size_t kMaxKeysPerWrite = 10;

// The friend list shows these public keys of each friend (name, looks, level, presence).
const std::vector<std::string> kFriendSummaryKeys = {"PLAYER_NAME",       "AVATAR_INDEX", "AVATAR_FRAME_INDEX",
                                                     "PLAYER_LEVEL",      "PLAYER_AVATAR_URL", "FACEBOOK_ID",
                                                     "PLAYER_ONLINE",     "PLAYER_COUNTRY"};

// Presence belongs to the server: only its functions write it, so a client that re-uploads its
// whole dictionary cannot make a player look online with a fresh time.
bool ServerOwnedKey(const std::string& key) { return key == "PLAYER_ONLINE"; }

// A parameter that is missing and one that is empty look the same to the caller: both give an
// empty text.
std::string QueryValue(const HttpRequest& r, const char* key) {
    auto it = r.query.find(key);
    return it == r.query.end() ? std::string() : it->second;
}

}  // namespace

// Loads an account and builds its JSON form. GetAccount and GetProfile extend that JSON into their
// answers; GetUserData and AddFriend use the call only to turn an unknown id into a 404.
Result<Json> Api::RequireAccount(const std::string& accountId) {
    // Ids from the query string have not been through GetString, so their length is limited here,
    // with the same 64 that the body fields use.
    if (accountId.empty() || accountId.size() > 64) return BadRequest("invalid_field", "a valid account id is required");
    auto acc = store_.GetAccount(accountId);
    if (!acc.ok()) return acc.error();
    if (!*acc) return NotFound("account_not_found", "no such account: " + accountId);
    // Two layers to unwrap: the Result, then the optional that is empty for an unknown id.
    const auto& a = **acc;
    Json j = {{"account_id", a.id},
              {"display_name", a.displayName},
              {"country", a.country},
              {"created_at", FormatIsoUtc(a.createdAt)},
              {"last_login", FormatIsoUtc(a.lastLogin)}};
    return j;
}

// The caller's own account plus the logins linked to it.
Result<Json> Api::GetAccount(const HttpRequest&, const std::string& caller, const Json&) {
    auto acc = RequireAccount(caller);
    if (!acc.ok()) return acc;
    Json logins = Json::array();
    // A provider missing from this list would not show up under "logins", even if an identity for
    // it is stored.
    for (const char* p : {"custom", "email", "facebook", "apple", "google"}) {
        auto s = store_.FindSubject(caller, p);
        if (!s.ok()) return s.error();
        // std::string makes this compare the text; two char pointers would compare addresses.
        if (*s) logins.push_back({{"provider", p}, {"subject", p == std::string("custom") ? "" : **s}});
    }
    (*acc)["logins"] = logins;
    return acc;
}

Result<Json> Api::SetDisplayName(const HttpRequest&, const std::string& caller, const Json& body) {
    auto name = GetString(body, "display_name", 64);
    if (!name.ok()) return name.error();
    if (auto problem = names::Problem(*name)) return BadRequest("invalid_name", *problem);
    LUDO_TRY(store_.SetDisplayName(caller, *name));
    return Json{{"ok", true}, {"display_name", *name}};
}

// Works for the caller and for other players alike. It adds no login list, which only GetAccount
// returns.
Result<Json> Api::GetProfile(const HttpRequest& request, const std::string& caller, const Json&) {
    std::string target = QueryValue(request, "account_id");
    auto acc = RequireAccount(target.empty() ? caller : target);
    if (!acc.ok()) return acc;
    Json locations = Json::array();
    // The list holds one entry or none: an account without a known country gives an empty array,
    // not an entry with an empty code.
    if (!(*acc)["country"].get<std::string>().empty()) locations.push_back({{"country_code", (*acc)["country"]}});
    (*acc)["locations"] = locations;
    return acc;
}

// Reads the records of the caller or of another player. Which account is asked for decides what is
// visible, so `target` must be settled before the store is called.
Result<Json> Api::GetUserData(const HttpRequest& request, const std::string& caller, const Json&) {
    std::string target = QueryValue(request, "account_id");
    if (target.empty()) target = caller;
    std::vector<std::string> keys;
    std::string list = QueryValue(request, "keys");
    // Splits a comma-separated list: "A,B" gives "A", moves start to 2, gives "B" and stops.
    // Because start may equal the size, "A," yields a last empty piece, which ValidKey rejects
    // instead of it being silently dropped.
    for (std::size_t start = 0; !list.empty() && start <= list.size();) {
        auto comma = list.find(',', start);
        std::string k = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!ValidKey(k)) return BadRequest("invalid_key", "invalid user-data key: " + k);
        keys.push_back(k);
        // Tested after the push, so 100 keys pass and the 101st fails.
        if (keys.size() > 100) return BadRequest("too_many_keys", "at most 100 keys per read");
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Only a foreign id needs the check that it exists.
    if (target != caller) {
        auto acc = RequireAccount(target);
        if (!acc.ok()) return acc;
    }
    // Another player sees public records only; the owner sees everything.
    auto data = store_.GetUserData(target, target != caller, keys);
    if (!data.ok()) return data.error();
    // Starts as an object, so that an account without matching records gives {} and not null.
    Json out = Json::object();
    for (const auto& [k, r] : *data) out[k] = RecordJson(r);
    return Json{{"account_id", target}, {"data", out}};
}

Result<Json> Api::PutUserData(const HttpRequest&, const std::string& caller, const Json& body) {
    auto it = body.find("data");
    if (it == body.end()) return BadRequest("missing_field", "missing field \"data\"");
    if (!it->is_object()) return BadRequest("invalid_field", "field \"data\" must be an object of texts");
    if (it->empty()) return BadRequest("invalid_field", "field \"data\" holds no keys");
    if (it->size() > kMaxKeysPerWrite)
        return BadRequest("too_many_keys", "at most " + std::to_string(kMaxKeysPerWrite) + " keys per write");
    bool isPublic = true;
    if (body.contains("permission")) {
        auto p = GetString(body, "permission", 16);
        if (!p.ok()) return p.error();
        if (*p != "public" && *p != "private")
            return BadRequest("invalid_field", "field \"permission\" must be \"public\" or \"private\"");
        isPublic = *p == "public";
    }
    const auto now = clock_.NowMs();
    UserData records;
    Json ignored = Json::array();
    for (const auto& [key, value] : it->items()) {
        if (!ValidKey(key)) return BadRequest("invalid_key", "invalid user-data key: " + key);
        if (!value.is_string()) return BadRequest("invalid_field", "the value of \"" + key + "\" must be a text");
        const auto& v = value.get_ref<const std::string&>();
        if (v.size() > config_.maxValueBytes) return BadRequest("value_too_large", "the value of \"" + key + "\" is too large");
        // Both databases must keep exactly what was written: no NUL, no other control character.
        if (!IsCleanText(v)) return BadRequest("invalid_field", "the value of \"" + key + "\" holds control characters");
        // Other devices show the name as it stands: it follows the same rule as the display name.
        if (key == "PLAYER_NAME")
            if (auto problem = names::Problem(v)) return BadRequest("invalid_name", *problem);
        if (ServerOwnedKey(key)) {
            ignored.push_back(key);
            continue;
        }
        records[key] = UserRecord{v, isPublic, now};
    }
    if (!records.empty()) LUDO_TRY(store_.PutUserData(caller, records, config_.maxKeysPerAccount));
    return Json{{"ok", true}, {"written", records.size()}, {"ignored", ignored}, {"updated_at", FormatIsoUtc(now)}};
}

// Makes one store call for the list and up to two more for each friend, so 50 friends can cost 101
// calls.
Result<Json> Api::ListFriends(const HttpRequest&, const std::string& caller, const Json&) {
    auto ids = store_.ListFriends(caller);
    if (!ids.ok()) return ids.error();
    Json friends = Json::array();
    for (const auto& id : *ids) {
        auto acc = store_.GetAccount(id);
        if (!acc.ok()) return acc.error();
        // An id without an account is left out, so it does not spoil the whole list.
        if (!*acc) continue;
        // `true` asks for public records only: a friend who made a summary key private does not
        // show it here.
        auto data = store_.GetUserData(id, true, kFriendSummaryKeys);
        if (!data.ok()) return data.error();
        Json d = Json::object();
        for (const auto& [k, r] : *data) d[k] = RecordJson(r);
        friends.push_back({{"account_id", id}, {"display_name", (*acc)->displayName}, {"data", d}});
    }
    return Json{{"friends", friends}};
}

// Changes the caller's friend list without sending a message; the server function of the same name
// sends the request.
Result<Json> Api::AddFriend(const HttpRequest&, const std::string& caller, const Json& body) {
    auto target = GetString(body, "account_id", 64);
    if (!target.ok()) return target.error();
    if (*target == caller) return BadRequest("invalid_target", "a player cannot befriend itself");
    // The account JSON is not used; the call is here for its 404.
    auto acc = RequireAccount(*target);
    if (!acc.ok()) return acc;
    LUDO_TRY(store_.AddFriend(caller, *target, clock_.NowMs()));
    return Json{{"ok", true}};
}

Result<Json> Api::RemoveFriend(const HttpRequest&, const std::string& caller, const Json& body) {
    auto target = GetString(body, "account_id", 64);
    if (!target.ok()) return target.error();
    // Needs no account check: an id that is unknown and one that is no friend both come back as
    // false and give the same 404.
    auto removed = store_.RemoveFriend(caller, *target);
    if (!removed.ok()) return removed.error();
    if (!*removed) return NotFound("not_a_friend", "this player is not in the friend list");
    return Json{{"ok", true}};
}

Result<Json> Api::RegisterPush(const HttpRequest&, const std::string& caller, const Json& body) {
    auto platform = GetString(body, "platform", 16);
    if (!platform.ok()) return platform.error();
    if (*platform != "android" && *platform != "ios" && *platform != "desktop")
        return BadRequest("invalid_field", "field \"platform\" must be android, ios or desktop");
    auto token = GetString(body, "token", 512);
    if (!token.ok()) return token.error();
    LUDO_TRY(store_.RegisterDevice(caller, *platform, *token, clock_.NowMs()));
    auto confirm = GetOptString(body, "confirmation_message", 256);
    if (!confirm.ok()) return confirm.error();
    if (!confirm->empty()) {
        if (!TakeSenderBudget(caller, 1)) return Error{429, "rate_limited", "too many messages sent; wait a moment"};
        LUDO_TRY(SendPush(caller, Json{{"SenderId", caller}, {"MessageCode", "PUSH_REGISTERED"}}, std::nullopt, "",
                          *confirm));
    }
    return Json{{"ok", true}};
}

// Lists up to 100 stored messages for the caller. The "id" of each is what the client sends back
// to AckPush.
Result<Json> Api::PendingPush(const HttpRequest&, const std::string& caller, const Json&) {
    auto list = store_.PendingPush(caller, clock_.NowMs(), 100);
    if (!list.ok()) return list.error();
    Json out = Json::array();
    // The last argument turns off parse exceptions, so one malformed payload does not abort the
    // whole list.
    for (const auto& p : *list) out.push_back({{"id", p.id}, {"message", Json::parse(p.payload, nullptr, false)}});
    return Json{{"messages", out}};
}

Result<Json> Api::AckPush(const HttpRequest&, const std::string& caller, const Json& body) {
    auto list = GetArray(body, "ids", true);
    if (!list.ok()) return list.error();
    if ((*list)->size() > 500) return BadRequest("invalid_field", "field \"ids\" must be a list of at most 500 message ids");
    std::vector<std::int64_t> ids;
    for (const auto& v : **list) {
        if (!v.is_number_integer()) return BadRequest("invalid_field", "message ids are integers");
        ids.push_back(v.get<std::int64_t>());
    }
    LUDO_TRY(store_.AckPush(caller, ids));
    return Json{{"ok", true}};
}

// The values come straight from the server configuration and are the same for each player.
Result<Json> Api::RemoteConfig(const HttpRequest&, const std::string&, const Json&) {
    return Json{{"values", config_.remoteConfig}};
}

Result<Json> Api::Analytics(const HttpRequest&, const std::string& caller, const Json& body) {
    auto list = GetArray(body, "events", true);
    if (!list.ok()) return list.error();
    if ((*list)->empty() || (*list)->size() > 50)
        return BadRequest("invalid_field", "field \"events\" must be a list of 1 to 50 events");
    std::vector<AnalyticsEvent> events;
    for (const auto& e : **list) {
        if (!e.is_object()) return BadRequest("invalid_field", "each event is an object");
        auto name = GetString(e, "name", 64);
        if (!name.ok()) return name.error();
        auto params = GetObject(e, "params", false);
        if (!params.ok()) return params.error();
        std::string text = *params ? Dump(**params) : "{}";
        if (text.size() > 4096) return BadRequest("invalid_field", "event parameters are too large");
        auto time = GetOptInt(e, "time", INT64_MIN, INT64_MAX, 0);
        if (!time.ok()) return time.error();
        events.push_back({*name, text, *time});
    }
    LUDO_TRY(store_.AddAnalytics(caller, events, clock_.NowMs()));
    return Json{{"ok", true}, {"accepted", events.size()}};
}

namespace {
// The one JSON form of an achievement, shared by the increment, unlock and list answers.
Json AchievementJson(const AchievementState& a) {
    return {{"id", a.id}, {"progress", a.progress}, {"unlocked", a.unlocked}, {"updated_at", FormatIsoUtc(a.updatedAt)}};
}
}  // namespace

Result<Json> Api::IncrementAchievement(const HttpRequest&, const std::string& caller, const Json& body) {
    auto id = GetString(body, "id", 128);
    if (!id.ok()) return id.error();
    // The lower bound of 0 keeps a client from lowering its progress with negative steps.
    auto steps = GetNumber(body, "steps", 0, 1e9);
    if (!steps.ok()) return steps.error();
    // UnlockAchievement makes the same store call with -1 in place of this 0, so a change to how
    // the store treats that argument affects both.
    auto a = store_.IncrementAchievement(caller, *id, *steps, 0, clock_.NowMs());
    if (!a.ok()) return a.error();
    return AchievementJson(*a);
}

Result<Json> Api::UnlockAchievement(const HttpRequest&, const std::string& caller, const Json& body) {
    auto id = GetString(body, "id", 128);
    if (!id.ok()) return id.error();
    // Adding nothing with an unlock threshold of zero progress marks it unlocked.
    auto a = store_.IncrementAchievement(caller, *id, 0, -1, clock_.NowMs());
    if (!a.ok()) return a.error();
    return AchievementJson(*a);
}

Result<Json> Api::ListAchievements(const HttpRequest&, const std::string& caller, const Json&) {
    auto list = store_.ListAchievements(caller);
    if (!list.ok()) return list.error();
    Json out = Json::array();
    for (const auto& a : *list) out.push_back(AchievementJson(a));
    return Json{{"achievements", out}};
}

// Reads the board from the path and the score from the body, and answers with the best score the
// store reports for the caller.
Result<Json> Api::SubmitScore(const HttpRequest& request, const std::string& caller, const Json& body) {
    // POST /v1/leaderboards/<id>/scores
    std::string rest = request.path.substr(std::string("/v1/leaderboards/").size());
    // "/v1/leaderboards/weekly/scores" leaves "weekly/scores": the slash is at 6, and the board is
    // "weekly". What follows must be exactly "/scores", so "weekly/scores/x" is a 404.
    auto slash = rest.find('/');
    if (slash == std::string::npos || rest.substr(slash) != "/scores")
        return NotFound("not_found", "scores are posted to /v1/leaderboards/<id>/scores");
    std::string board = rest.substr(0, slash);
    if (!ValidKey(board)) return BadRequest("invalid_board", "invalid leaderboard id");
    // Half the 64-bit range on each side, so the sum or the difference of two accepted scores
    // still fits in 64 bits.
    auto score = GetInt(body, "score", INT64_MIN / 2, INT64_MAX / 2);
    if (!score.ok()) return score.error();
    auto best = store_.SubmitScore(board, caller, *score, clock_.NowMs());
    if (!best.ok()) return best.error();
    return Json{{"ok", true}, {"best", *best}};
}

Result<Json> Api::Leaderboard(const HttpRequest& request, const std::string& caller, const Json&) {
    std::string board = request.path.substr(std::string("/v1/leaderboards/").size());
    if (!ValidKey(board)) return BadRequest("invalid_board", "invalid leaderboard id");
    std::size_t n = 10;
    if (auto t = QueryValue(request, "top"); !t.empty()) {
        auto top = GetIntOrText(Json{{"top", t}}, "top", 1, 100);
        if (!top.ok()) return BadRequest("invalid_field", "top must be a number from 1 to 100");
        n = static_cast<std::size_t>(*top);
    }
    auto top = store_.TopScores(board, n);
    if (!top.ok()) return top.error();
    auto own = store_.RankOf(board, caller);
    if (!own.ok()) return own.error();
    auto entry = [](const ScoreEntry& e) {
        return Json{{"account_id", e.accountId}, {"display_name", e.displayName}, {"score", e.score}, {"rank", e.rank}};
    };
    Json list = Json::array();
    for (const auto& e : *top) list.push_back(entry(e));
    return Json{{"board", board}, {"top", list}, {"own", *own ? entry(**own) : Json(nullptr)}};
}

}  // namespace ludo::server
