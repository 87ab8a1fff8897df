#include "game/economy/screens/FortuneWheelScreen.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "game/core/startup/StartupHooks.h"
#include "game/core/ui/Theme.h"
#include "game/core/ui/UiSound.h"
#include "game/economy/screens/EconomyArt.h"

namespace ludo {

using engine::Node;
using engine::Vec2;
using namespace economy_art;

void FortuneWheelManager::Subscribe() { Events::RequestFortuneWheel += ludo::Event<>::Bind(this, &FortuneWheelManager::OnShow); }
void FortuneWheelManager::Unsubscribe() { Events::RequestFortuneWheel -= ludo::Event<>::Bind(this, &FortuneWheelManager::OnShow); }

void FortuneWheelManager::OnShow() {
    if (!ctx_.config) return;
    TurnCost = ctx_.config->fortuneWheel.TurnCost;
    availableSpins = Rules().Spins();
    InstantShow();
    ShowButtons();
}

void FortuneWheelManager::OnHide() {
    if (_isStarted || flying_) return;  // the back button is away until the reward is paid
    InstantHide();
}

void FortuneWheelManager::SetAngle(double angle) {
    _currentAngle = angle;
    if (Circle) Circle->localEulerAngles.z = static_cast<float>(-std::fmod(angle, 360.0));
}

void FortuneWheelManager::ShowButtons() {
    availableSpins = Rules().Spins();
    const bool available = availableSpins > 0;
    const bool busy = _isStarted || flying_;
    if (SpinButton) {
        SpinButton->node()->SetActive(available || busy);
        SpinButton->interactable = available && !busy;
    }
    if (availableSpinsText) availableSpinsText->text = busy ? "GOOD LUCK!" : "SPIN!\n" + std::to_string(availableSpins);
    if (FreeTurnIndicator) FreeTurnIndicator->SetActive(available && !busy);
    if (GetFreeSpinButton) {
        GetFreeSpinButton->node()->SetActive(IsFreeTurnEnabled);
        GetFreeSpinButton->interactable = !available && !busy;
    }
    if (GetPaidSpinButton) {
        GetPaidSpinButton->node()->SetActive(IsPaidTurnEnabled);
        GetPaidSpinButton->interactable = !available && !busy;
    }
    for (engine::Button* b : {GetFreeSpinButton, GetPaidSpinButton})
        if (b)
            if (auto* image = b->node()->GetComponent<engine::Image>()) image->color.a = b->interactable ? 1.0f : 0.45f;
    if (NextTurnTimerWrapper) NextTurnTimerWrapper->SetActive(IsFreeTurnEnabled && !available && !busy);
    if (BackButton) BackButton->node()->SetActive(!busy);
}

void FortuneWheelManager::Update() {
    if (!ctx_.config) return;
    if (IsFreeTurnEnabled && !_isStarted && !flying_) {
        FortuneWheel rules = Rules();
        if (rules.Spins() > 0) {
            _isFreeTurnAvailable = true;
            if (FreeTurnIndicator) FreeTurnIndicator->SetActive(true);
            if (NextFreeTurnTimerText) NextFreeTurnTimerText->text = "Ready!";
        } else if (rules.GrantFreeWhenDue()) {
            _isFreeTurnAvailable = true;
            UploadSpins();
            ShowButtons();
        } else {
            _isFreeTurnAvailable = false;
            if (FreeTurnIndicator) FreeTurnIndicator->SetActive(false);
            if (NextFreeTurnTimerText) NextFreeTurnTimerText->text = ClockText(rules.TimeToFree());
            if (availableSpins != 0) ShowButtons();
        }
    }
    if (!_isStarted) return;
    _currentLerpRotationTime += engine().time().deltaTime;
    if (_currentLerpRotationTime < kSpinSeconds) {
        const double s = SpinEase(_currentLerpRotationTime / kSpinSeconds);
        SetAngle(_startAngle + (_finalAngle - _startAngle) * s);
        return;
    }
    _currentLerpRotationTime = kSpinSeconds;
    _isStarted = false;
    SetAngle(_finalAngle);
    _startAngle = std::fmod(_finalAngle, 360.0);
    PayOut();
}

void FortuneWheelManager::TurnWheelButtonClick() {
    if (_isStarted || flying_ || !ctx_.config || !ctx_.random) return;
    FortuneWheel rules = Rules();
    auto spin = rules.StartSpin(*ctx_.random);
    if (!spin) return ShowButtons();
    spin_ = spin;
    const int count = static_cast<int>(ctx_.config->fortuneWheel.Sectors.size());
    // Drawn after the sector, so where inside the sector the wheel stops never touches the odds.
    const double offset = ctx_.random->RangeFloat(-0.3f, 0.3f);
    _startAngle = std::fmod(_currentAngle, 360.0);
    _finalAngle = FinalAngle(spin->sector, count, offset);
    _currentLerpRotationTime = 0;
    _isStarted = true;
    UploadSpins();
    ShowButtons();
    PlayUiSound(art::kClickSound);
}

void FortuneWheelManager::PayOut() {
    if (!spin_) return;
    flying_ = true;
    ShowButtons();
    auto life = LifeToken();
    auto done = [this, life] {
        if (life.expired()) return;
        flying_ = false;
        ShowButtons();
    };
    auto& request = spin_->currency == Currency::Gems ? Events::RequesGemsColectionAnimation
                                                      : Events::RequesCoinsColectionAnimation;
    if (request.Count() == 0) {
        // No wallet display takes the flight: pay here, once.
        Wallet(ctx_.player()).Settle(spin_->rewardId);
        done();
        return;
    }
    request.Call(_pointer, spin_->amount, done);
}

void FortuneWheelManager::OnDisable() {
    // Closed while the wheel still turned (a scene change, the app's end): the reward stays owed and
    // the next wallet display pays it. Nothing is touched here: at the app's end the player's data
    // may be gone before the screen.
    _isStarted = false;
    flying_ = false;
    CanvasElement::OnDisable();
}

void FortuneWheelManager::BuySpin() {
    if (!IsPaidTurnEnabled || !ctx_.config) return;
    if (Rules().Spins() > 0 || _isStarted || flying_) return;
    if (Wallet(ctx_.player()).Balance(Currency::Coins) < TurnCost) {
        Events::RequestNotEnoughCoinsPopup.Call("50,000", "20,000", [] { Events::RequestShop.Call(); });
        return;
    }
    // One confirmation buys one spin, however often its action runs.
    auto used = std::make_shared<bool>(false);
    auto life = LifeToken();
    Events::RequestConfirmPopup.Call(
        "Confirm!", "Are you sure you want to buy a spin?",
        [this, life, used] {
            if (*used || life.expired()) return;
            *used = true;
            if (Rules().BuySpin() == FortuneWheel::Buy::NotEnoughCoins) {
                Events::RequestNotEnoughCoinsPopup.Call("50,000", "20,000", [] { Events::RequestShop.Call(); });
                return;
            }
            UploadSpins();
            OnShow();
        },
        true);
}

void FortuneWheelManager::FreeSpin() {
    if (Rules().Spins() > 0 || _isStarted || flying_) return;
    auto life = LifeToken();
    auto used = std::make_shared<bool>(false);
    Events::RequestRewardedVideo.Call(
        "<color=yellow>1</color> free spin.",
        [this, life, used] {
            if (*used || life.expired()) return;
            *used = true;
            Rules().AddAdSpin();
            UploadSpins();
            OnShow();
        },
        [] {});
}

void FortuneWheelManager::UploadSpins() {
    if (auto& upload = StartupHooks::Get().updateLiveUserData) upload([] {});
}

FortuneWheelManager* BuildFortuneWheel(Node* canvas, const EconomyContext& context) {
    const Theme& theme = Theme::Current();
    Node* root = canvas->AddChild("FortuneWheel")->Stretch();
    AddImage(root, "Background", art::kBackground, {0, 0}, {1080, 1920})->node()->Stretch();
    auto* wheel = root->AddComponent<FortuneWheelManager>(context);

    auto* header = AddImage(root, "Header", art::kPopupHeader, {0, 690}, {760, 160});
    SetBorder(header, 130, 130, 0, 0);
    Line(header->node(), "Title", "LUCKY SPIN", 60, theme.Color("textLight"), FontRole::Display, {0, 8}, {560, 110});

    const Vec2 centre{0, 110};
    AddImage(root, "Glow", kStar, centre, {1000, 1000}, engine::Color{1, 0.85f, 0.4f, 0.12f});
    Node* circle = AddImage(root, "Circle", "art/rewards/wheel.svg", centre, {720, 720})->node();
    wheel->Circle = circle;
    if (context.config) {
        const auto& sectors = context.config->fortuneWheel.Sectors;
        const int count = static_cast<int>(sectors.size());
        for (int i = 0; i < count; ++i) {
            const FortuneWheelSector& s = sectors[static_cast<std::size_t>(i)];
            // Sector i sits i steps counter-clockwise from the top; its text reads from the rim inwards.
            const float a = static_cast<float>(SectorAngle(i, count));
            Node* slot = circle->AddChild("Sector" + std::to_string(i))->SetRect({0, 0}, {720, 720});
            slot->localEulerAngles.z = a;
            auto* value = Line(slot, "Value", s.RewardValue, 58, theme.Color("textLight"), FontRole::Display, {0, 262},
                               {150, 70});
            value->node()->SetName("Value");
            AddImage(slot, "Icon", s.reward == RewardCardKind::Gems ? kGem : kCoin, {0, 188}, {70, 70});
        }
    }
    AddImage(root, "Rim", "art/rewards/wheel_rim.svg", centre, {800, 800});
    AddImage(root, "Hub", "art/rewards/wheel_hub.svg", centre, {170, 170});
    AddImage(root, "HubStar", kStar, centre, {92, 92});
    wheel->_pointer = AddImage(root, "Pointer", "art/rewards/wheel_pointer.svg", {centre.x, centre.y + 392}, {96, 128})->node();

    // Under the wheel: the spin (while a token is held), else the free timer and the two ways to a token.
    auto* spin = AddButton(root, "Spin", "", ButtonStyle::Primary, {0, -420}, {460, 150});
    wheel->SpinButton = spin;
    for (const char* part : {"Label", "LabelShadow"})
        if (Node* n = spin->node()->Find(part)) n->SetActive(false);
    wheel->availableSpinsText = AddLabel(spin->node(), "Count", "", 46, theme.Color("textLight"), FontRole::Display, {0, 6},
                                         {420, 130});
    spin->AddListener([wheel] { wheel->TurnWheelButtonClick(); });

    Node* timer = root->AddChild("NextTurnTimerWrapper")->SetRect({0, -420}, {760, 150});
    wheel->NextTurnTimerWrapper = timer;
    Panel(timer, "Plate", {0, 0}, {700, 140});
    Line(timer, "Caption", "NEXT FREE SPIN IN", 34, theme.Color("textMuted"), FontRole::Display, {0, 30}, {640, 50});
    AddImage(timer, "Clock", kTimer, {-190, -26}, {60, 60});
    wheel->NextFreeTurnTimerText =
        Line(timer, "Time", "", 56, theme.Color("textGold"), FontRole::Display, {30, -24}, {360, 70});
    wheel->FreeTurnIndicator = Line(root, "Ready", "FREE SPIN READY!", 36, theme.Color("textGold"), FontRole::Display,
                                    {0, -300}, {700, 60})->node();

    auto* buy = AddButton(root, "BuySpin", "", ButtonStyle::Secondary, {-215, -610}, {400, 140});
    Line(buy->node(), "Text", "BUY SPIN", 38, theme.Color("textLight"), FontRole::Display, {0, 26}, {340, 50});
    AddImage(buy->node(), "Coin", kCoin, {-50, -24}, {52, 52});
    Line(buy->node(), "Price", std::to_string(context.config ? context.config->fortuneWheel.TurnCost : 300), 40,
         theme.Color("textGold"), FontRole::Display, {30, -22}, {120, 50});
    for (const char* part : {"Label", "LabelShadow"})
        if (Node* n = buy->node()->Find(part)) n->SetActive(false);
    buy->AddListener([wheel] { wheel->BuySpin(); });
    wheel->GetPaidSpinButton = buy;

    auto* ad = AddButton(root, "FreeSpin", "", ButtonStyle::Primary, {215, -610}, {400, 140});
    Line(ad->node(), "Text", "FREE SPIN", 38, theme.Color("textLight"), FontRole::Display, {0, 26}, {340, 50});
    AddImage(ad->node(), "Play", kPlay, {-70, -22}, {52, 52});
    Line(ad->node(), "Watch", "WATCH AD", 30, theme.Color("textLight"), FontRole::Bold, {30, -22}, {200, 44});
    for (const char* part : {"Label", "LabelShadow"})
        if (Node* n = ad->node()->Find(part)) n->SetActive(false);
    ad->AddListener([wheel] { wheel->FreeSpin(); });
    wheel->GetFreeSpinButton = ad;

    auto* back = AddButton(root, "Back", "", ButtonStyle::Round, {-452, 830}, {112, 112});
    AddImage(back->node(), "Icon", "art/ui/icon_back.svg", {0, 2}, {64, 64});
    back->AddListener([wheel] { wheel->OnHide(); });
    wheel->BackButton = back;
    root->SetActive(false);
    return wheel;
}

}  // namespace ludo
