#include "game/match/Bots.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "game/account/StoredKeys.h"

namespace ludo::match {

std::string BotId(int number) {
    return std::string(kBotIdPrefix) + std::to_string(number);
}

bool IsBotId(std::string_view id) {
    return id.find("_BOT") != std::string_view::npos;
}

std::map<std::string, std::string> CreateFakeData(RandomSource& random, int botAvatarCount,
                                                  int avatarFrameCount) {
    const auto inclusive = [&](int lo, int hi) { return random.Range(lo, hi + 1); };
    std::map<std::string, std::string> data;
    data[std::string(StoredKeys::PLAYER_NAME_KEY)] =
        "Guest_" + std::to_string(random.Range(100000, 999999));
    data[std::string(StoredKeys::AVATAR_INDEX_KEY)] =
        std::to_string(inclusive(0, std::max(0, botAvatarCount - 2)));
    data[std::string(StoredKeys::AVATAR_FRAME_INDEX_KEY)] =
        std::to_string(inclusive(0, std::max(0, avatarFrameCount - 2)));
    data[std::string(StoredKeys::PLAYER_LEVEL_KEY)] = std::to_string(inclusive(1, 9));
    data[std::string(StoredKeys::PLAYER_DICE_KEY)] = std::to_string(inclusive(0, 5));
    data[std::string(StoredKeys::PLAYER_PAWN_KEY)] = std::to_string(inclusive(0, 4));
    data[std::string(StoredKeys::GAMES_PLAYED_KEY)] = std::to_string(inclusive(500, 999));
    data[std::string(StoredKeys::TWO_PLAYER_WINS_KEY)] = std::to_string(inclusive(1, 249));
    data[std::string(StoredKeys::FOUR_PLAYER_WINS_KEY)] = std::to_string(inclusive(1, 249));
    data[std::string(StoredKeys::TOTAL_EARNINGS_KEY)] =
        std::to_string(100 * inclusive(10000, 49999));
    data[std::string(StoredKeys::COINS_KEY)] = std::to_string(100 * inclusive(1, 9999));
    return data;
}

// The two limits cross at 12 seconds, so min and max are needed to keep low from exceeding high:
// 20 seconds gives 2.0 to 2.5, while 10 seconds gives 1.25 to 1.5.
DelayRange BotDelayRange(float playerTime) {
    const float a = std::max(playerTime / 10.0f, 1.5f);
    const float b = playerTime * 0.125f;
    return {std::min(a, b), std::max(a, b)};
}

std::string generateBotMoves(RandomSource& random, float playerTime) {
    std::string script;
    script.reserve(kScriptLength * 2 + kScriptLength * 10);
    for (int i = 0; i < kScriptLength; ++i) {
        if (i) script += ',';
        script += static_cast<char>('0' + random.Range(1, 7));
    }
    script += ';';
    const DelayRange range = BotDelayRange(playerTime);
    char buffer[32];
    for (int i = 0; i < kScriptLength; ++i) {
        if (i) script += ',';
        const float delay = random.RangeFloat(range.low, range.high);
        // to_chars is locale-independent: "." on every device.
        auto [end, ec] =
            std::to_chars(buffer, buffer + sizeof buffer, delay, std::chars_format::general, 7);
        script.append(buffer, ec == std::errc() ? end : buffer);
    }
    return script;
}

namespace {

template <typename T>
engine::Status ParseList(std::string_view text, std::vector<T>& out, const char* what) {
    std::size_t pos = 0;
    while (true) {
        const std::size_t comma = text.find(',', pos);
        const std::string_view piece = text.substr(
            pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
        T value{};
        auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        bool ok = ec == std::errc() && end == piece.data() + piece.size() && !piece.empty();
        if constexpr (std::is_floating_point_v<T>) ok = ok && std::isfinite(value) && value >= 0;
        if (!ok) {
            return engine::Status::InvalidArgument(std::string(what) + " " + std::to_string(out.size() + 1) +
                                                   " is not a number: \"" + std::string(piece) + "\"");
        }
        out.push_back(value);
        if (comma == std::string_view::npos) return engine::Status::Ok();
        pos = comma + 1;
    }
}

}  // namespace

namespace {

engine::Status ParseScript(std::string_view script, std::vector<int>& botDiceValues, std::vector<float>& botDelays) {
    const std::size_t semicolon = script.find(';');
    if (semicolon == std::string_view::npos)
        return engine::Status::InvalidArgument("script has no ';' between dice values and delays");
    if (engine::Status s = ParseList(script.substr(0, semicolon), botDiceValues, "dice value"); !s.ok()) return s;
    if (engine::Status s = ParseList(script.substr(semicolon + 1), botDelays, "delay"); !s.ok()) return s;
    for (std::size_t i = 0; i < botDiceValues.size(); ++i) {
        if (botDiceValues[i] < 1 || botDiceValues[i] > 6)
            return engine::Status::InvalidArgument("dice value " + std::to_string(i + 1) + " is outside 1..6");
    }
    return engine::Status::Ok();
}

}  // namespace

engine::Status extractBotMoves(std::string_view script, std::vector<int>& botDiceValues,
                               std::vector<float>& botDelays) {
    botDiceValues.clear();
    botDelays.clear();
    engine::Status read = ParseScript(script, botDiceValues, botDelays);
    if (!read.ok()) {
        botDiceValues.clear();
        botDelays.clear();
    }
    return read;
}

}  // namespace ludo::match
