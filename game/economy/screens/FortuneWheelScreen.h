#pragma once

// The fortune wheel screen (RequestFortuneWheel opens it). The token and the reward are settled by
// FortuneWheel before the wheel turns; the screen turns the wheel for 3.5 s onto the drawn sector and
// sends the reward flying to the wallet, which pays it when it lands. The back button is hidden from
// the spin until the wallet has paid.

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Components.h"
#include "game/core/ui/CanvasElement.h"
#include "game/core/ui/Events.h"
#include "game/economy/FortuneWheel.h"
#include "game/economy/screens/EconomyContext.h"

namespace ludo {

class FortuneWheelManager : public CanvasElement {
public:
    explicit FortuneWheelManager(EconomyContext context) : ctx_(std::move(context)) {}

    int TurnCost = 300;
    bool IsPaidTurnEnabled = true;
    bool IsFreeTurnEnabled = true;
    int availableSpins = 0;
    engine::Node* Circle = nullptr;    // turns
    engine::Node* _pointer = nullptr;  // the reward flies from here
    engine::Button* SpinButton = nullptr;
    engine::Button* GetPaidSpinButton = nullptr;
    engine::Button* GetFreeSpinButton = nullptr;
    engine::Button* BackButton = nullptr;
    engine::Text* availableSpinsText = nullptr;
    engine::Text* NextFreeTurnTimerText = nullptr;
    engine::Node* NextTurnTimerWrapper = nullptr;
    engine::Node* FreeTurnIndicator = nullptr;

    void Subscribe() override;
    void Unsubscribe() override;
    void OnShow();
    void OnHide();
    void TurnWheelButtonClick();
    void BuySpin();
    void FreeSpin();
    void ShowButtons();
    void Update() override;
    void OnDisable() override;

    bool spinning() const { return _isStarted; }
    double wheelAngle() const { return _currentAngle; }  // clockwise degrees
    const std::optional<WheelSpin>& lastSpin() const { return spin_; }

private:
    FortuneWheel Rules() { return FortuneWheel(ctx_.player(), ctx_.config->fortuneWheel, *ctx_.clock); }
    void SetAngle(double angle);
    void PayOut();
    void UploadSpins();
    EconomyContext ctx_;
    bool _isStarted = false;
    bool _isFreeTurnAvailable = false;
    bool flying_ = false;  // the reward is on its way: the wallet pays it
    double _startAngle = 0, _finalAngle = 0, _currentAngle = 0, _currentLerpRotationTime = 0;
    std::optional<WheelSpin> spin_;
};

FortuneWheelManager* BuildFortuneWheel(engine::Node* canvas, const EconomyContext& context);

}  // namespace ludo
