/*
 * Moves a screen between hidden and shown, calling the start and finish hooks around a real-time
 * wait. Showing activates the node first, since the hooks and the coroutine follow; hiding
 * deactivates it last, after OnFinishHiding.
 */
#include "game/core/ui/CanvasElement.h"

namespace ludo {

void CanvasElement::StopShowCoroutine() { StopCoroutine(showTask_); }
void CanvasElement::StopHideCoroutine() { StopCoroutine(hideTask_); }

void CanvasElement::Show() {
    StopShowCoroutine();
    StopHideCoroutine();
    Activate();
    OnStartShowing();
    showTask_ = StartCoroutine(ShowRoutine());
}

void CanvasElement::InstantShow() {
    StopShowCoroutine();
    StopHideCoroutine();
    Activate();
    OnStartShowing();
    OnFinishShowing();
}

void CanvasElement::Hide() {
    // Under an inactive parent nothing happens either: no hook runs and the node's own active flag
    // stays set.
    if (!node()->activeInHierarchy()) return;
    StopShowCoroutine();
    StopHideCoroutine();
    OnStartHiding();
    hideTask_ = StartCoroutine(HideRoutine());
}

void CanvasElement::InstantHide() {
    if (!node()->activeInHierarchy()) return;
    StopShowCoroutine();
    StopHideCoroutine();
    OnStartHiding();
    OnFinishHiding();
    Deactivate();
}

// A show cancelled during the wait never reaches OnFinishShowing, although OnStartShowing has run.
engine::Task CanvasElement::ShowRoutine() {
    co_await engine::WaitRealSeconds(showTime);
    OnFinishShowing();
}

engine::Task CanvasElement::HideRoutine() {
    co_await engine::WaitRealSeconds(hideTime);
    OnFinishHiding();
    Deactivate();
}

}  // namespace ludo
