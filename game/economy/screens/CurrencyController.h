#pragma once

// The wallet display: both balances, counted when they change, the buttons to the shop and the
// settings, and the collection flights in which coins or gems fly from a reward to the wallet. The
// amount of a flight is paid when the last coin lands (Wallet::Collect, which pays the owed reward
// of that amount), so a reward is never paid before the player sees it arrive, and a run killed
// mid-flight leaves it owed for the next display to pay.
//
// At most one active display without skipAnimationListner may exist: it is the one that pays.

#include <deque>
#include <string>
#include <vector>

#include "engine/core/Components.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/Base.h"
#include "game/core/ui/Events.h"
#include "game/economy/Wallet.h"

namespace ludo {

class CurrencyController : public Base {
public:
    explicit CurrencyController(GameManager& state) : state_(state) {}

    engine::Text* playerCoins = nullptr;
    engine::Text* playerGems = nullptr;
    engine::Button* buttonAddCoins = nullptr;  // optional: open the shop
    engine::Button* buttonAddGems = nullptr;
    engine::Button* buttonSettings = nullptr;  // optional: open the settings
    engine::Node* coinIcon = nullptr;          // flights land here; idle flyers wait here
    engine::Node* gemIcon = nullptr;
    int currentCoins = 0;
    int currentGems = 0;
    std::string animatedCoinPrefab = "art/ui/icon_coin.svg";
    std::string animatedGemPrefab = "art/ui/icon_gem.svg";
    int maxCoins = 10;  // flyers per collection, of each currency
    float minAnimDuration = 0.55f;
    float maxAnimDuration = 0.95f;
    std::string m_CoinsAudioClip = "sounds/coins.wav";
    bool skipAnimationListner = false;
    // Off: the display flies only what its screen hands it (FlyAndPay, the collections called on
    // it directly) and takes no named collection request. A scene that runs beside other devices'
    // scenes in one process (the match scene in the tests) must not pay another device's reward.
    bool takesNamedRequests = true;
    // Off: what an earlier run left owed is not paid when the display first shows (a screen that
    // pays a reward of its own by a flight; the menu's display pays the rest).
    bool settlesOwedOnStart = true;
    std::uint64_t seed = 1;  // the flights' scatter and times

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

    // Refreshes both counters, counting when animate and the balance moved.
    void OnUpdateUI(bool animate);
    void CoinsCollection(engine::Node* from, int amount, Action onComplete);
    void GemsCollection(engine::Node* from, int amount, Action onComplete);
    // Coins or gems fly from `from` to the wallet; when the last lands `pay` runs (it pays the
    // reward, e.g. settles its owed id), then `onComplete`.
    void FlyAndPay(Currency currency, engine::Node* from, Action pay, Action onComplete);

    std::size_t IdleCoins() const { return coins_.idle.size(); }
    std::size_t IdleGems() const { return gems_.idle.size(); }

    // "0" for zero, else thousands grouped with commas and at least two digits ("05", "1,234").
    static std::string FormatCounter(long long value);
    // The values a counter shows on its way from one balance to another, the last being `to`.
    static std::vector<int> CountSteps(int from, int to, Currency currency);

private:
    struct Purse {
        Currency currency = Currency::Coins;
        engine::Text* text = nullptr;
        engine::Node* icon = nullptr;
        std::deque<engine::Node*> idle;
        std::vector<int> pending;  // values still to show while counting
        int shown = 0;
    };
    void Refresh(Purse& purse, int balance, int& current, bool animate);
    void Collection(Purse& purse, engine::Node* from, Action pay, Action onComplete);
    void MakeFlyers(Purse& purse, const std::string& sprite);
    engine::Task CountGems();
    float Scatter(float lo, float hi);
    void SetButtons();
    void Prepare();
    bool prepared_ = false;

    GameManager& state_;
    Purse coins_, gems_;
    engine::TaskHandle gemCount_;
    std::uint64_t rng_ = 0;
};

}  // namespace ludo
