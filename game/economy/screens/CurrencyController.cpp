#include "game/economy/screens/CurrencyController.h"

#include <cstdlib>

#include "engine/core/Engine.h"
#include "game/core/ui/UiSound.h"

namespace ludo {

namespace {
using CollectionEvent = Event<engine::Node*, int, Action>;
}

std::string CurrencyController::FormatCounter(long long value) {
    if (value == 0) return "0";
    const bool negative = value < 0;
    std::string digits = std::to_string(negative ? -value : value);
    if (digits.size() < 2) digits.insert(0, "0");
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

std::vector<int> CurrencyController::CountSteps(int from, int to, Currency currency) {
    std::vector<int> values;
    const long long diff = std::llabs(static_cast<long long>(to) - from);
    const int sign = to >= from ? 1 : -1;
    const long long step = currency == Currency::Coins ? (diff < 1000 ? 1 : diff / 100) : (diff < 50 ? 1 : diff / 10);
    long long done = 0;
    while (done < diff) {
        done += std::min(step, diff - done);  // the last step is cut to what remains
        values.push_back(static_cast<int>(from + sign * done));
    }
    return values;
}

float CurrencyController::Scatter(float lo, float hi) {
    // splitmix64: the flights repeat for a seed, so pictures of them do too.
    rng_ += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = rng_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    const double unit = static_cast<double>(z >> 11) / static_cast<double>(1ULL << 53);
    return lo + static_cast<float>(unit) * (hi - lo);
}

void CurrencyController::MakeFlyers(Purse& purse, const std::string& sprite) {
    if (!purse.icon) return;
    for (int i = 0; i < maxCoins; ++i) {
        engine::Node* flyer = purse.icon->AddChild("Flyer")->SetRect({0, 0}, purse.icon->sizeDelta * 0.8f);
        flyer->AddComponent<engine::Image>(sprite)->raycastTarget = false;
        flyer->SetActive(false);
        purse.idle.push_back(flyer);
    }
}

void CurrencyController::Awake() {
    currentCoins = Wallet(state_.PlayerData).Balance(Currency::Coins);
    currentGems = Wallet(state_.PlayerData).Balance(Currency::Gems);
}

void CurrencyController::Prepare() {
    // The builder sets the parts after the component was added, so they are taken up here, once.
    if (prepared_) return;
    prepared_ = true;
    rng_ = seed;
    coins_.currency = Currency::Coins;
    coins_.text = playerCoins;
    coins_.icon = coinIcon;
    gems_.currency = Currency::Gems;
    gems_.text = playerGems;
    gems_.icon = gemIcon;
    if (!skipAnimationListner) {
        MakeFlyers(coins_, animatedCoinPrefab);
        MakeFlyers(gems_, animatedGemPrefab);
        // Rewards an earlier run left owed (killed while they flew) are paid now, before any
        // flight of this display could be in the air.
        if (settlesOwedOnStart) Wallet(state_.PlayerData).SettleAll();
    }
}

void CurrencyController::OnEnable() {
    Prepare();
    if (!skipAnimationListner && takesNamedRequests) {
        Events::RequesCoinsColectionAnimation += CollectionEvent::Bind(this, &CurrencyController::CoinsCollection);
        Events::RequesGemsColectionAnimation += CollectionEvent::Bind(this, &CurrencyController::GemsCollection);
    }
    Events::RequestCurrencyUpdateUI += Event<bool>::Bind(this, &CurrencyController::OnUpdateUI);
    OnUpdateUI(false);
    for (engine::Button* b : {buttonAddCoins, buttonAddGems}) {
        if (!b) continue;
        b->RemoveAllListeners();
        b->AddListener([] { Events::RequestShop.Call(); });
    }
    if (buttonSettings) {
        buttonSettings->RemoveAllListeners();
        buttonSettings->AddListener([] { Events::RequestSettings.Call(); });
    }
}

void CurrencyController::OnDisable() {
    Events::RequesCoinsColectionAnimation -= CollectionEvent::Bind(this, &CurrencyController::CoinsCollection);
    Events::RequesGemsColectionAnimation -= CollectionEvent::Bind(this, &CurrencyController::GemsCollection);
    Events::RequestCurrencyUpdateUI -= Event<bool>::Bind(this, &CurrencyController::OnUpdateUI);
    for (engine::Button* b : {buttonAddCoins, buttonAddGems, buttonSettings})
        if (b) b->RemoveAllListeners();
    Base::OnDisable();
}

void CurrencyController::OnDestroy() {
    Events::RequesCoinsColectionAnimation -= CollectionEvent::Bind(this, &CurrencyController::CoinsCollection);
    Events::RequesGemsColectionAnimation -= CollectionEvent::Bind(this, &CurrencyController::GemsCollection);
    Events::RequestCurrencyUpdateUI -= Event<bool>::Bind(this, &CurrencyController::OnUpdateUI);
}

void CurrencyController::SetButtons() {
    for (engine::Button* b : {buttonAddCoins, buttonAddGems}) {
        if (!b) continue;
        b->interactable = state_.IsConnected();
        if (auto* image = b->node()->GetComponent<engine::Image>()) image->color.a = b->interactable ? 1.0f : 0.45f;
    }
}

void CurrencyController::Refresh(Purse& purse, int balance, int& current, bool animate) {
    if (animate && balance != current) {
        purse.pending = CountSteps(current, balance, purse.currency);
        if (purse.currency == Currency::Coins) {
            // Coins count within one frame: the new balance shows at once.
            purse.pending.clear();
            if (purse.text) purse.text->text = FormatCounter(balance);
        } else {
            StopCoroutine(gemCount_);
            gemCount_ = StartCoroutine(CountGems());
        }
    } else {
        purse.pending.clear();
        if (purse.currency == Currency::Gems) StopCoroutine(gemCount_);
        if (purse.text) purse.text->text = FormatCounter(balance);
    }
    current = balance;
}

engine::Task CurrencyController::CountGems() {
    while (!gems_.pending.empty()) {
        co_await engine::WaitSeconds(0.01);
        if (gems_.pending.empty()) break;
        const int value = gems_.pending.front();
        gems_.pending.erase(gems_.pending.begin());
        if (gems_.text) gems_.text->text = FormatCounter(value);
    }
}

void CurrencyController::Update() {
    // Balances change through the player's data, which knows no screens: a change shows here on
    // the next frame, counted as a refresh request would count it.
    Wallet wallet(state_.PlayerData);
    if (wallet.Balance(Currency::Coins) != currentCoins || wallet.Balance(Currency::Gems) != currentGems)
        OnUpdateUI(true);
}

void CurrencyController::OnUpdateUI(bool animate) {
    Wallet wallet(state_.PlayerData);
    Refresh(coins_, wallet.Balance(Currency::Coins), currentCoins, animate);
    Refresh(gems_, wallet.Balance(Currency::Gems), currentGems, animate);
    SetButtons();
}

void CurrencyController::CoinsCollection(engine::Node* from, int amount, Action onComplete) {
    Collection(coins_, from, [this, amount] { Wallet(state_.PlayerData).Collect(Currency::Coins, amount); },
               std::move(onComplete));
}

void CurrencyController::GemsCollection(engine::Node* from, int amount, Action onComplete) {
    Collection(gems_, from, [this, amount] { Wallet(state_.PlayerData).Collect(Currency::Gems, amount); },
               std::move(onComplete));
}

void CurrencyController::FlyAndPay(Currency currency, engine::Node* from, Action pay, Action onComplete) {
    Prepare();
    Collection(currency == Currency::Coins ? coins_ : gems_, from, std::move(pay), std::move(onComplete));
}

void CurrencyController::Collection(Purse& purse, engine::Node* from, Action pay, Action onComplete) {
    const std::size_t n = purse.idle.size();
    auto credit = [pay, onComplete] {
        if (pay) pay();
        if (onComplete) onComplete();
    };
    // Every flyer still in the air for an earlier collection, or nowhere to fly from: pay at once.
    if (n == 0 || !from || !purse.icon) {
        credit();
        return;
    }
    auto life = LifeToken();
    auto landed = std::make_shared<bool>(false);
    for (int i = 0; i < maxCoins && !purse.idle.empty(); ++i) {
        engine::Node* coin = purse.idle.front();
        purse.idle.pop_front();
        coin->SetActive(true);
        coin->anchorMin = coin->anchorMax = {0.5f, 0.5f};
        coin->anchoredPosition = {0, 0};
        coin->localScale = {1, 1, 1};
        coin->SetParent(from, true);
        const engine::Vec2 target = coin->anchoredPosition;  // the wallet icon, seen from the reward
        coin->anchoredPosition = {Scatter(-100, 100), Scatter(-30, 30)};
        coin->localScale = {1, 1, 1};
        coin->BringToFront();
        const float d = Scatter(minAnimDuration, maxAnimDuration);
        engine::Engine& e = engine();
        engine::DOFloat(
            e, [coin] { return coin->anchoredPosition.y; }, [coin](const float& v) { coin->anchoredPosition.y = v; },
            target.y, d)
            ->SetEase(engine::Ease::OutFlash)
            ->SetTarget(coin);
        engine::DOFloat(
            e, [coin] { return coin->anchoredPosition.x; }, [coin](const float& v) { coin->anchoredPosition.x = v; },
            target.x, 1.4f * d)
            ->SetEase(engine::Ease::InOutFlash)
            ->SetTarget(coin)
            ->OnComplete([this, life, coin, &purse, n, credit, landed] {
                if (life.expired()) return;
                coin->SetActive(false);
                coin->SetParent(purse.icon, false);
                coin->anchoredPosition = {0, 0};
                purse.idle.push_back(coin);
                if (purse.idle.size() == n && !*landed) {
                    *landed = true;
                    credit();
                }
            });
    }
    PlayUiSound(m_CoinsAudioClip);
}

}  // namespace ludo
