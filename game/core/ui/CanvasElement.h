#pragma once

#include "game/core/ui/Base.h"

namespace ludo {

// A screen or popup: hidden (inactive) or shown (active), with timed show and hide steps in real
// time. Starting a show or a hide cancels both pending steps, so the last request wins.
class CanvasElement : public Base {
public:
    float showTime = 0;
    float hideTime = 0;

    virtual void Subscribe() {}
    virtual void Unsubscribe() {}
    virtual void OnStartShowing() {}
    virtual void OnFinishShowing() {}
    virtual void OnStartHiding() {}
    virtual void OnFinishHiding() {}

    void Show();
    void InstantShow();
    void Hide();
    void InstantHide();
    void StopShowCoroutine();
    void StopHideCoroutine();

    bool IsShown() const { return node()->activeSelf(); }

private:
    engine::Task ShowRoutine();
    engine::Task HideRoutine();
    engine::TaskHandle showTask_;
    engine::TaskHandle hideTask_;
};

}  // namespace ludo
