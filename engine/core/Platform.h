#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct LocalNotification {
    std::string channel;
    std::string title;
    std::string text;
    std::string icon;
    std::int64_t fireAtUtcTicks = 0;  // ticks of 100 ns since 0001-01-01
    std::int64_t repeatSeconds = 0;   // 0: once
};

enum class NotificationStatus { Unknown, Scheduled, Delivered };

// Something to share: a subject (mail-like targets), the text and an address attached to it.
// `app` names one messaging app to share to ("com.whatsapp"); "" lets the player choose.
struct ShareContent {
    std::string subject;
    std::string text;
    std::string url;
    std::string app;
};

// How a share ended. Desktops have no share sheet: the text goes to the clipboard (Copied).
enum class ShareResult { Shared, Copied, Dismissed, Unavailable, Failed };
std::string_view ShareResultName(ShareResult result);

// The device's odds and ends. Everything is called on the main thread.
class Platform {
public:
    virtual ~Platform() = default;
    // Opens a web or mail address in the user's browser; other schemes are refused (false).
    virtual bool OpenUrl(std::string_view url) = 0;
    virtual void Vibrate() = 0;
    virtual void SetKeepScreenOn(bool on) = 0;
    // Shares a text; on desktop it goes to the clipboard and a notice tells the player.
    virtual void Share(std::string_view text) = 0;
    // Shares through the system's share sheet where there is one (or to `content.app`), else
    // copies the text and the address to the clipboard; `done` gets how it ended, on the main
    // thread (at once where the share is synchronous). Unavailable: the named app is not there.
    virtual void Share(const ShareContent& content, std::function<void(ShareResult)> done) {
        if (!content.app.empty() && !HasApp(content.app)) {
            if (done) done(ShareResult::Unavailable);
            return;
        }
        Share(content.url.empty() ? content.text : content.text + content.url);
        if (done) done(ShareResult::Copied);
    }
    // Whether a messaging app with this package name is installed.
    virtual bool HasApp(std::string_view) const { return false; }
    virtual void RegisterNotificationChannel(std::string_view id, std::string_view name,
                                             std::string_view description) = 0;
    // Returns the notification's id (positive).
    virtual int ScheduleNotification(const LocalNotification& notification) = 0;
    virtual void CancelNotification(int id) = 0;
    virtual NotificationStatus GetNotificationStatus(int id) const = 0;
    virtual bool IsNetworkReachable() const = 0;
    // Whether the device offers Apple's sign-in (only Apple's own systems do).
    virtual bool SupportsAppleSignIn() const { return false; }
    virtual void Quit() = 0;
    // Called once per frame (due notifications on desktop).
    virtual void Update() {}

    // Messages the player should see (share confirmations, due reminders); the game shows them.
    std::function<void(const std::string&)> onNotice;
};

// Records what was asked; for headless runs and tests.
class RecordingPlatform final : public Platform {
public:
    bool OpenUrl(std::string_view url) override {
        opened.emplace_back(url);
        return true;
    }
    void Vibrate() override { ++vibrations; }
    void SetKeepScreenOn(bool on) override { keepScreenOn = on; }
    void Share(std::string_view text) override {
        shared.emplace_back(text);
        if (onNotice) onNotice("Copied to clipboard");
    }
    void RegisterNotificationChannel(std::string_view id, std::string_view, std::string_view) override {
        channels.emplace_back(id);
    }
    int ScheduleNotification(const LocalNotification& n) override {
        notifications.push_back(n);
        return static_cast<int>(notifications.size());
    }
    void CancelNotification(int id) override { cancelled.push_back(id); }
    NotificationStatus GetNotificationStatus(int id) const override {
        return id >= 1 && id <= static_cast<int>(notifications.size()) ? NotificationStatus::Scheduled
                                                                       : NotificationStatus::Unknown;
    }
    bool IsNetworkReachable() const override { return reachable; }
    bool SupportsAppleSignIn() const override { return appleSignIn; }
    bool HasApp(std::string_view app) const override {
        for (const auto& a : apps)
            if (a == app) return true;
        return false;
    }
    using Platform::Share;
    void Quit() override { quitRequested = true; }

    std::vector<std::string> opened, shared, channels, apps;
    std::vector<LocalNotification> notifications;
    std::vector<int> cancelled;
    int vibrations = 0;
    bool keepScreenOn = false;
    bool reachable = true;
    bool appleSignIn = false;
    bool quitRequested = false;
};

inline std::string_view ShareResultName(ShareResult result) {
    switch (result) {
        case ShareResult::Shared: return "Shared";
        case ShareResult::Copied: return "Copied";
        case ShareResult::Dismissed: return "Dismissed";
        case ShareResult::Unavailable: return "Unavailable";
        case ShareResult::Failed: return "Failed";
    }
    return "Failed";
}

}  // namespace engine
