/*
 * Runs the opening as one coroutine, so the services and the reminder start only after both waits
 * and the login request.
 */
#include "game/core/startup/Splash.h"

#include "engine/core/Engine.h"
#include "game/core/startup/StartupHooks.h"
#include "game/core/ui/Events.h"

namespace ludo {

void Splash::Start() { StartCoroutine(Run()); }

engine::Task Splash::Run() {
    JsonDefaults::indent = 4;
    if (loading) loading->SetActive(true);
    if (progressFill) {
        progressFill->fillAmount = 0;
        // The fill lasts as long as the two waits together, 1 + 3 = 4 seconds, so the bar is full
        // about when the login options are requested.
        engine::DOFillAmount(progressFill->node(), 1.0f, static_cast<float>(kFirstWait + kSecondWait))
            ->SetEase(engine::Ease::InOutSine);
    }
    co_await engine::WaitSeconds(kFirstWait);
    co_await engine::WaitSeconds(kSecondWait);
    Events::RequestLoginOptions.Call();
    if (loading) loading->SetActive(false);
    auto& hooks = StartupHooks::Get();
    if (hooks.initPurchases) hooks.initPurchases();
    if (hooks.logAppOpen) hooks.logAppOpen();
    if (scheduleReminder) scheduleReminder();
    finished_ = true;
}

}  // namespace ludo
