#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ease.h"
#include "engine/core/Math.h"

namespace engine {

class Node;
class Engine;

enum class LoopType { Restart, Yoyo };

// One animation of a value over time. A tween starts in the frame after it is created, captures
// its start value when its delay has passed, and stops by itself when the object it animates is
// destroyed. A zero-length tween sets its end value on its first step and completes then.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;

    std::shared_ptr<Tween> SetEase(Ease ease) { ease_ = ease; return shared_from_this(); }
    std::shared_ptr<Tween> SetDelay(float seconds) { delay_ = seconds; return shared_from_this(); }
    // True: advance with real time, ignoring the time scale.
    std::shared_ptr<Tween> SetUpdate(bool independent) { independent_ = independent; return shared_from_this(); }
    std::shared_ptr<Tween> SetLoops(int loops, LoopType type = LoopType::Restart) { loops_ = loops; loopType_ = type; return shared_from_this(); }
    std::shared_ptr<Tween> OnComplete(std::function<void()> action) { onComplete_ = std::move(action); return shared_from_this(); }
    std::shared_ptr<Tween> SetTarget(const Node* target);

    void Kill(bool complete = false);
    void Pause() { paused_ = true; }
    void Play() { paused_ = false; }
    bool IsActive() const { return !killed_ && !completed_; }
    bool IsPlaying() const { return IsActive() && !paused_; }
    bool IsComplete() const { return completed_; }
    virtual float Duration() const { return duration_; }
    float Elapsed() const { return elapsed_; }

    // Driving; the manager and sequences call these.
    // Advances by dt seconds; returns true when the tween has just completed.
    bool Advance(float dt);
    void Goto(float elapsed);  // jumps to a time within one loop (sequences)

protected:
    Tween() = default;
    virtual void Begin() {}
    virtual void Apply(float easedProgress) = 0;
    virtual void ApplyTime(float localTime);
    virtual void KillChildren() {}

    float duration_ = 0;
    Ease ease_ = Ease::OutQuad;

private:
    friend class TweenManager;
    friend class Sequence;
    float delay_ = 0;
    float elapsed_ = 0;  // time since the delay ended
    float waited_ = 0;
    int loops_ = 1;
    int loopsDone_ = 0;
    LoopType loopType_ = LoopType::Restart;
    bool independent_ = false;
    bool began_ = false;
    bool completed_ = false;
    bool killed_ = false;
    bool paused_ = false;
    bool owned_ = false;  // driven by a sequence, not by the manager
    std::uint64_t createdFrame_ = 0;
    const void* targetKey_ = nullptr;
    std::weak_ptr<void> targetLife_;
    bool hasTarget_ = false;
    std::function<void()> onComplete_;
};

using TweenPtr = std::shared_ptr<Tween>;

// Interpolates from the value read at start to a fixed end value.
template <typename T>
class ValueTween final : public Tween {
public:
    ValueTween(std::function<T()> get, std::function<void(const T&)> set, T end, float duration)
        : get_(std::move(get)), set_(std::move(set)), end_(end) {
        duration_ = duration;
    }

private:
    void Begin() override { start_ = get_(); }
    void Apply(float p) override { set_(Lerp(start_, end_, p)); }
    std::function<T()> get_;
    std::function<void(const T&)> set_;
    T start_{};
    T end_;
};

// Shakes a value around its start and settles back on it.
class PunchTween final : public Tween {
public:
    PunchTween(std::function<Vec3()> get, std::function<void(const Vec3&)> set, Vec3 punch,
               float duration, int vibrato, float elasticity);

private:
    void Begin() override { start_ = get_(); }
    void Apply(float p) override;
    std::function<Vec3()> get_;
    std::function<void(const Vec3&)> set_;
    Vec3 start_, punch_;
    int vibrato_;
    float elasticity_;
};

// Tweens, pauses and callbacks laid out on one time line.
class Sequence final : public Tween {
public:
    Sequence* Append(TweenPtr tween);
    Sequence* Join(TweenPtr tween);  // starts with the previously appended item
    Sequence* Insert(float at, TweenPtr tween);
    Sequence* AppendInterval(float seconds);
    Sequence* AppendCallback(std::function<void()> action);
    Sequence* InsertCallback(float at, std::function<void()> action);
    float Duration() const override { return duration_; }

private:
    struct Item {
        float start = 0;
        TweenPtr tween;
        std::function<void()> callback;
        bool fired = false;
    };
    void Begin() override;
    void Apply(float) override {}
    void ApplyTime(float localTime) override;
    void KillChildren() override;
    std::vector<Item> items_;
    float lastStart_ = 0;
};

using SequencePtr = std::shared_ptr<Sequence>;

// Steps every live tween once per frame (after the timed tasks, before Update).
class TweenManager {
public:
    explicit TweenManager(const std::uint64_t* frameCounter) : frame_(frameCounter) {}

    template <typename T>
    TweenPtr Add(std::shared_ptr<T> tween) {
        tween->createdFrame_ = *frame_;
        tweens_.push_back(tween);
        return tween;
    }
    SequencePtr NewSequence();

    void Update(float gameDelta, float realDelta);
    void PauseAll();
    void PlayAll();
    void KillAll(bool complete = false);
    int Kill(const Node* target, bool complete = false);
    std::size_t ActiveCount() const;

private:
    const std::uint64_t* frame_;
    std::vector<TweenPtr> tweens_;
};

// The tweens the screens use. Each returns the running tween so callers can chain settings:
// DOLocalMove(node, {0, 490, 0}, 0.2f)->SetEase(Ease::OutBack)->OnComplete(...).
TweenPtr DOLocalMove(Node* node, Vec3 to, float duration);
TweenPtr DOMove(Node* node, Vec3 to, float duration);
TweenPtr DOAnchorPos(Node* node, Vec2 to, float duration);
TweenPtr DOScale(Node* node, Vec3 to, float duration);
TweenPtr DOScale(Node* node, float to, float duration);
TweenPtr DORotate(Node* node, Vec3 to, float duration);
TweenPtr DOLocalRotate(Node* node, Vec3 to, float duration);
TweenPtr DOSizeDelta(Node* node, Vec2 to, float duration);
// Colour and fill act on the node's Image (or Text for colour); nullptr when it has none.
TweenPtr DOColor(Node* node, Color to, float duration);
TweenPtr DOFade(Node* node, float alpha, float duration);
TweenPtr DOFillAmount(Node* node, float to, float duration);
TweenPtr DOPunchScale(Node* node, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenPtr DOPunchPosition(Node* node, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenPtr DOPunchRotation(Node* node, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenPtr DOFloat(Engine& engine, std::function<float()> get, std::function<void(const float&)> set,
                 float to, float duration);

}  // namespace engine
