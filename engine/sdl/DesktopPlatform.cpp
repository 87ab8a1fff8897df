#include "engine/sdl/DesktopPlatform.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {
namespace {
constexpr const char* kStoreKey = "engine.notifications";
constexpr const char* kNextIdKey = "engine.notifications.next_id";
}  // namespace

DesktopPlatform::DesktopPlatform(SettingsStore& store, const WallClock& clock) : store_(store), clock_(clock) {}

bool DesktopPlatform::IsSafeUrl(std::string_view url) {
    auto starts = [url](std::string_view p) { return url.substr(0, p.size()) == p; };
    if (!starts("https://") && !starts("http://") && !starts("mailto:")) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return url.size() < 4096;
}

bool DesktopPlatform::OpenUrl(std::string_view url) {
    if (!IsSafeUrl(url)) {
        Log::Warning("Refused to open address: " + std::string(url.substr(0, 200)));
        return false;
    }
    // Argument vector, no shell: the address cannot become a command.
    std::string arg(url);
    char* argv[] = {const_cast<char*>("xdg-open"), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("Cannot start xdg-open for " + arg);
        return false;
    }
    int status = 0;
    waitpid(pid, &status, WNOHANG);
    return true;
}

void DesktopPlatform::SetKeepScreenOn(bool on) {
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void DesktopPlatform::Share(std::string_view text) {
    std::string s(text);
    bool ok = SDL_SetClipboardText(s.c_str()) == 0;
    if (onNotice) onNotice(ok ? "Copied to clipboard" : "Could not copy to the clipboard");
}

void DesktopPlatform::RegisterNotificationChannel(std::string_view, std::string_view, std::string_view) {}

std::vector<DesktopPlatform::Stored> DesktopPlatform::LoadAll() const {
    std::vector<Stored> out;
    // Parsing is asked not to throw: broken text gives a discarded value, which is not an array,
    // so the result is an empty list. Entries that are not objects are skipped, and absent fields
    // take the defaults given below.
    auto j = nlohmann::json::parse(store_.GetString(kStoreKey, "[]"), nullptr, false);
    if (!j.is_array()) return out;
    for (auto& e : j) {
        if (!e.is_object()) continue;
        Stored s{e.value("id", 0), {}, e.value("delivered", false)};
        s.n.channel = e.value("channel", "");
        s.n.title = e.value("title", "");
        s.n.text = e.value("text", "");
        s.n.icon = e.value("icon", "");
        s.n.fireAtUtcTicks = e.value("fireAt", std::int64_t{0});
        s.n.repeatSeconds = e.value("repeat", std::int64_t{0});
        out.push_back(std::move(s));
    }
    return out;
}

void DesktopPlatform::SaveAll(const std::vector<Stored>& all) {
    nlohmann::json j = nlohmann::json::array();
    for (auto& s : all)
        j.push_back({{"id", s.id}, {"channel", s.n.channel}, {"title", s.n.title}, {"text", s.n.text},
                     {"icon", s.n.icon}, {"fireAt", s.n.fireAtUtcTicks}, {"repeat", s.n.repeatSeconds},
                     {"delivered", s.delivered}});
    store_.SetString(kStoreKey, j.dump());
    // The list stays pending in the store, which the engine's store saves again later.
    if (Status saved = store_.Save(); !saved.ok())
        Log::Warning("The scheduled notifications are not saved yet: " + saved.ToString());
}

int DesktopPlatform::ScheduleNotification(const LocalNotification& n) {
    auto all = LoadAll();
    // Ids start at 1 even if the stored counter is zero or negative. The counter is kept apart
    // from the list, so cancelling an entry does not free its id for reuse. It is advanced before
    // SaveAll, whose Save call then follows both changes.
    int id = std::max(1, store_.GetInt(kNextIdKey, 1));
    store_.SetInt(kNextIdKey, id + 1);
    all.push_back({id, n, false});
    SaveAll(all);
    return id;
}

void DesktopPlatform::CancelNotification(int id) {
    auto all = LoadAll();
    std::erase_if(all, [id](const Stored& s) { return s.id == id; });
    SaveAll(all);
}

// A one-shot entry stays in the list after it fires, which is how Delivered can be told from
// Unknown. A repeating entry stays Scheduled, since Update only moves its due time.
NotificationStatus DesktopPlatform::GetNotificationStatus(int id) const {
    for (auto& s : LoadAll())
        if (s.id == id) return s.delivered ? NotificationStatus::Delivered : NotificationStatus::Scheduled;
    return NotificationStatus::Unknown;
}

bool DesktopPlatform::IsNetworkReachable() const {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next)
        if (a->ifa_addr && (a->ifa_flags & IFF_UP))
            up = (a->ifa_flags & IFF_LOOPBACK) ? serverOnThisMachine_ : (a->ifa_flags & IFF_RUNNING) != 0;
    freeifaddrs(list);
    return up;
}

void DesktopPlatform::Update() {
    std::int64_t now = clock_.UtcTicks();
    // Loading parses the whole list, so calls within a second of the last check return here.
    if (now < nextCheck_) return;
    nextCheck_ = now + kTicksPerSecond;
    auto all = LoadAll();
    bool changed = false;
    for (auto& s : all) {
        if (s.delivered || s.n.fireAtUtcTicks > now) continue;
        if (onNotice) onNotice(s.n.title);
        changed = true;
        // Missed repeats collapse into one notice: due at 100 s, repeating every 60 s and checked
        // at 250 s, the entry moves through 160 and 220 to 280. The positive check also keeps the
        // loop from running forever on a zero interval.
        if (s.n.repeatSeconds > 0) {
            while (s.n.fireAtUtcTicks <= now) s.n.fireAtUtcTicks += s.n.repeatSeconds * kTicksPerSecond;
        } else {
            s.delivered = true;
        }
    }
    if (changed) SaveAll(all);
}

}  // namespace engine
