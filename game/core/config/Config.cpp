#include "game/core/config/Config.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cmath>
#include <limits>

#include "game/core/state/GameManager.h"

namespace ludo {

// Replaces each {n} with argument n in a single pass, so braces inside an inserted argument are
// not expanded. Anything that is not a valid index is copied as it stands: with two arguments,
// "{2}" remains "{2}".
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            const std::size_t close = pattern.find('}', i);
            if (close != std::string_view::npos) {
                const std::string_view inside = pattern.substr(i + 1, close - i - 1);
                if (auto n = ParseDecimalInt(inside);
                    n && *n >= 0 && static_cast<std::size_t>(*n) < args.size()) {
                    out += *(args.begin() + *n);
                    // Stops on the closing brace; the loop's own increment then steps past it.
                    i = close;
                    continue;
                }
            }
        }
        // Only this one character is copied, so a placeholder just after a stray brace still
        // works: "{{0}" with "a" gives "{a".
        out += pattern[i];
    }
    return out;
}

const InAppItem& Config::GetInAppItem(IAP_ITEM_INDEX index) const {
    const InAppItem* item = GetInAppItem(static_cast<int>(index));
    // The assert is gone in builds with NDEBUG, so callers must make sure the slot exists before
    // using the reference.
    assert(item && "a loaded configuration has a product in every slot");
    return *item;
}

const InAppItem* Config::GetInAppItem(int index) const {
    if (index < 0 || index >= static_cast<int>(InAppItems.size())) return nullptr;
    return &InAppItems[static_cast<std::size_t>(index)];
}

void Config::KeepInAppItemsOf(bool appleStore) {
    // Erasing moves later products down. Indices taken earlier may then name another product, and
    // pointers or references from GetInAppItem no longer hold.
    std::erase_if(InAppItems, [appleStore](const InAppItem& item) {
        return item.IsAppleProduct() != appleStore;
    });
}

std::string_view Config::Mode(GameMode mode) {
    return ToString(mode);
}

std::string_view Config::ModeHints(GameMode mode) {
    switch (mode) {
        case GameMode::Classic:
        case GameMode::Master:
            return "score 4 pucks";
        case GameMode::Quick:
            return "score 2 pucks";
    }
    return {};
}

namespace {
const Picture& EntryOrFirst(const std::vector<Picture>& list, int index) {
    assert(!list.empty() && "a loaded configuration has non-empty picture lists");
    // A negative or too large index gives the first entry, so stored indices that no longer fit
    // still show a picture. The list itself must not be empty.
    if (index < 0 || index >= static_cast<int>(list.size())) return list.front();
    return list[static_cast<std::size_t>(index)];
}
}  // namespace

const Picture& Config::RandomAvatar(int index) const {
    return EntryOrFirst(botAvatars, index);
}
const Picture& Config::GetFrame(int id) const {
    return EntryOrFirst(customAvatarFrames, id);
}

const Picture* Config::GetEmoji(int index) const {
    // Unlike avatars and frames there is no default here, so callers must handle null.
    if (index < 0 || index >= static_cast<int>(emojis.size())) return nullptr;
    return &emojis[static_cast<std::size_t>(index)];
}

void Config::GetAvatar(PictureCallback callback, int id, bool isPlayer) const {
    // Ids 0 and -1 stand for no chosen catalogue picture; only these can lead to the player's
    // social picture.
    if (id != 0 && id != -1) {
        if (!callback) return;
        // Index 0 is also the fallback, so "0 < id" and "0 <= id" deliver the same picture.
        callback(EntryOrFirst(customAvatars, id));
        return;
    }
    if (isPlayer && !GameManager::Instance().PlayerData.AvatarUrl().empty()) {
        FacebookAvatar(std::move(callback), 0, isPlayer);
        return;
    }
    // Other players show the default picture too; they have no social picture here.
    if (callback) callback(EntryOrFirst(customAvatars, 0));
}

void Config::GetAvatar(std::weak_ptr<PictureTarget> image, int id, bool isPlayer) const {
    // The target is held weakly because the answer may come after a download. If it is gone by
    // then nothing happens, and an empty answer leaves its present picture in place.
    GetAvatar(
        [image = std::move(image)](const std::optional<Picture>& picture) {
            if (!picture) return;
            if (auto target = image.lock()) target->SetPicture(*picture);
        },
        id, isPlayer);
}

// Serves the cached picture at once, or else starts a download from the stored address. For
// another player, or with neither picture nor address, the callback is not called at all.
void Config::FacebookAvatar(PictureCallback callback, int /*id*/, bool isPlayer) const {
    if (!isPlayer) return;
    GameManager& state = GameManager::Instance();
    if (state.FacebookAvatar) {
        if (callback) callback(state.FacebookAvatar);
        return;
    }
    const std::string url = state.PlayerData.AvatarUrl();
    if (!url.empty()) loadMyAvatarAsync(std::move(callback), url, false);
}

// The callback can run twice: at once with the default picture, then with the downloaded one, or
// with nullopt when the download fails. Callers must therefore accept repeated answers.
void Config::loadMyAvatarAsync(PictureCallback callback, const std::string& url,
                               bool /*forceReload*/) const {
    if (callback) callback(EntryOrFirst(customAvatars, 0));
    {
        GameManager& state = GameManager::Instance();
        if (!state.IsConnected()) {
            state.PlayerData.SetAvatarUrl("");
            state.FacebookAvatar.reset();
            return;
        }
    }
    if (!downloader_) {
        spdlog::warn("No picture downloader installed; keeping the default avatar");
        return;
    }
    // The lambdas capture this pointer instead of the Config object, so the downloader has to stay
    // alive until its answers have been delivered.
    PictureDownloader* downloader = downloader_;
    // The state is looked up again when the answer arrives: a log-out may have replaced it.
    downloader->Download(url, [downloader, callback = std::move(callback)](
                                  std::shared_ptr<const Texture> texture) mutable {
        GameManager& state = GameManager::Instance();
        if (!texture) {
            // A failed download forgets the address, so the next GetAvatar for the player goes
            // straight to the default picture.
            state.PlayerData.SetAvatarUrl("");
            state.FacebookAvatar.reset();
            if (callback) callback(std::nullopt);
            return;
        }
        Picture picture = Picture::FromTexture(std::move(texture), 32.0f);
        // Cached before the callback runs, so later FacebookAvatar calls are answered without
        // another download.
        state.FacebookAvatar = picture;
        downloader->NextFrame([callback = std::move(callback), picture = std::move(picture)] {
            if (callback) callback(picture);
        });
    });
}

const Picture& Config::GetCountryFlag(std::string_view countryCode) const {
    // The code is upper-cased to match the picture names: "in" looks for "flags/flag_IN".
    std::string wanted = "flags/flag_";
    for (char c : countryCode)
        wanted += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const Picture* fallback = nullptr;
    for (const Picture& flag : flags) {
        if (flag.name == wanted) return flag;
        // The default is noted during the same pass, because it may come before or after the
        // wanted flag.
        if (!fallback && flag.name == "flags/flag_DEFAULT") fallback = &flag;
    }
    assert(fallback && "a loaded configuration has the default flag");
    return *fallback;
}

std::string_view RewardCardKindName(RewardCardKind kind) {
    switch (kind) {
        case RewardCardKind::Coins: return "coins";
        case RewardCardKind::Gems: return "gems";
        case RewardCardKind::Dice: return "dice";
        case RewardCardKind::Pawn: return "pawn";
        case RewardCardKind::Free: return "free";
    }
    return "";
}

std::string_view Config::GetRankName(int level) {
    // Highest level of each rank but the last.
    static constexpr std::array<int, 12> kRankTops = {2,  5,  10, 15, 20,  30,
                                                      40, 55, 70, 90, 110, 135};
    // The first top that is not below the level wins: level 6 passes 2 and 5, stops at 10 and
    // gives rankNames[2]. Levels under 1 get the first rank, and 136 or more the last.
    for (std::size_t i = 0; i < kRankTops.size(); ++i) {
        if (level <= kRankTops[i]) return rankNames[i];
    }
    return rankNames.back();
}

std::string Config::GetIniqueId(engine::SettingsStore& settings, const engine::WallClock& clock,
                                const IndexPicker& pick) {
    auto pickDigits = [&pick](auto ticksText) {
        std::string group;
        for (int i = 0; i < 4; ++i) {
            const std::string text = ticksText();
            group += text[pick(text.size())];
        }
        return group;
    };
    const std::string local = std::to_string(clock.LocalTicks());
    auto localText = [&local] { return local; };
    auto utcText = [&clock] { return std::to_string(clock.UtcTicks()); };
    const std::string first = pickDigits(localText);
    const std::string second = pickDigits(utcText);
    const std::string third = pickDigits(localText);
    std::string ms = std::to_string((clock.UtcTicks() / 10'000) % 1000);
    ms.insert(0, 4 - std::min<std::size_t>(ms.size(), 4), '0');
    const std::string candidate = "WYNB-" + first + "-" + second + "-" + third + "-" + ms;

    if (settings.HasKey(UNIQUE_IDENTIFIER_KEY)) {
        return settings.GetString(UNIQUE_IDENTIFIER_KEY, candidate);
    }
    if (CustomPlayerID.empty()) CustomPlayerID = candidate;
    settings.SetString(UNIQUE_IDENTIFIER_KEY, CustomPlayerID);
    // The id is what a guest logs in with: lost, the next start would make a new account. It stays
    // pending in the store, which saves it with the next save (the engine's store retries by itself).
    if (engine::Status saved = settings.Save(); !saved.ok())
        spdlog::warn("The device's player id is not saved yet: {}", saved.ToString());
    return CustomPlayerID;
}

std::string Config::GetIniqueId(engine::SettingsStore& settings, const engine::WallClock& clock) {
    std::random_device device;
    return GetIniqueId(settings, clock, device);
}

std::string Config::GetAbreviation(std::int64_t value) {
    // Negative amounts read as their size with a sign, rather than being scaled up.
    if (value < 0)
        return "-" + GetAbreviation(-std::max(value, -std::numeric_limits<std::int64_t>::max()));
    // Kept only for zero, where the division still gives 0 and no suffix matches.
    int power = -3;
    if (value >= 1) {
        const int digits = static_cast<int>(std::to_string(value).size());
        // Rounds down to a multiple of three with one to three digits left in front: 5 digits give
        // 3, and 6 digits also give 3. Rounding comes later, so 999999 reads "1000 K".
        power = digits % 3 != 0 ? digits - digits % 3 : digits - 3;
        // Past the billions there is no suffix; keep counting in billions.
        power = std::min(power, 9);
    }
    const float scale = std::pow(10.0f, static_cast<float>(power));
    const float number = static_cast<float>(value) / scale;
    // Rounded half away from zero, as the amounts have always been shown.
    std::string text = std::to_string(static_cast<long long>(std::round(number)));
    if (power == 3) text += " K";
    if (power == 6) text += " M";
    if (power == 9) text += " B";
    return text;
}

std::optional<Chest> Config::CreateChest(int type, engine::SettingsStore& settings,
                                         const engine::WallClock& clock) const {
    const Chest* chestTemplate = nullptr;
    for (const Chest& chest : mChests) {
        if (chest.mType == type) {
            chestTemplate = &chest;
            break;
        }
    }
    if (!chestTemplate) {
        spdlog::error("No chest template of kind {}", type);
        return std::nullopt;
    }
    Chest chest = *chestTemplate;
    chest.mId = "CH-" + std::to_string(type) + "-" + std::to_string(clock.UtcTicks());
    const int created = settings.GetInt(CREATE_CHEST_COUNT_KEY, 0);
    if (type == 0) {
        struct Wait {
            int hours, minutes, seconds;
        };
        static constexpr std::array<Wait, 5> kLadder = {
            {{0, 0, 30}, {0, 10, 0}, {0, 30, 0}, {1, 30, 0}, {3, 0, 0}}};
        const Wait& wait = kLadder[static_cast<std::size_t>(std::clamp(created, 0, 4))];
        chest.TimerMaxHours = wait.hours;
        chest.TimerMaxMinutes = wait.minutes;
        chest.TimerMaxSeconds = wait.seconds;
    }
    settings.SetInt(CREATE_CHEST_COUNT_KEY, created + 1);
    if (engine::Status saved = settings.Save(); !saved.ok())
        spdlog::warn("The chest count is not saved yet: {}", saved.ToString());
    return chest;
}

std::string Config::StoreLink() const {
    return FormatText(StorePageAddress, {AndroidPackageName});
}

std::string Config::RoomCodeShareText(std::string_view roomCode) const {
    // In the share text {0} is the title and {1} the room code. The link is appended directly, so
    // any space before it must be part of the text.
    return FormatText(roomCodeShareText, {notificationTitle, roomCode}) + StoreLink();
}

}  // namespace ludo
