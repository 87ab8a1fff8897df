/*
 * Steps animations one frame at a time. TweenManager::Update hands the frame's time to Advance,
 * which works through delay and loops to a time within one cycle; ApplyTime eases that into a
 * progress value and Apply passes it to the setter. A Sequence replaces ApplyTime and drives its
 * own items from the local time, so its tweens sit in the manager's list but are not advanced
 * there. Setters and callbacks may add or kill tweens, hence the copied lists and repeated killed_
 * checks.
 */
#include "engine/core/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Components.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"

namespace engine {

// targetKey_ is only compared, in Kill. hasTarget_ is needed because an empty weak_ptr also
// reports expired, so a tween with no target would look like one whose node is gone.
std::shared_ptr<Tween> Tween::SetTarget(const Node* target) {
    targetKey_ = target;
    targetLife_ = target ? target->LifeToken() : std::weak_ptr<void>{};
    hasTarget_ = target != nullptr;
    return shared_from_this();
}

void Tween::ApplyTime(float localTime) {
    float d = Duration();
    Apply(Evaluate(ease_, d <= 0 ? 1.0f : localTime / d));
}

// Ignores the delay and leaves elapsed_ alone. Begin must come first, since a tween completed by
// Kill before its first step has not yet read its start value.
void Tween::Goto(float elapsed) {
    if (!began_) {
        began_ = true;
        Begin();
    }
    ApplyTime(std::clamp(elapsed, 0.0f, Duration()));
}

bool Tween::Advance(float dt) {
    if (!IsActive()) return false;
    if (waited_ < delay_) {
        waited_ += dt;
        if (waited_ < delay_) return false;
        // Time left over after the delay goes into the animation: with a delay of 0.25, 0.2
        // already waited and a dt of 0.1, 0.05 is passed on.
        dt = waited_ - delay_;
    }
    if (!began_) {
        began_ = true;
        Begin();
    }
    elapsed_ += dt;
    float d = Duration();
    if (d <= 0) {
        ApplyTime(0);
        if (killed_) return false;
        completed_ = true;
        return true;
    }
    int cycle = static_cast<int>(std::floor(elapsed_ / d));
    // A loop count of zero or less never ends. A Yoyo with an even count finishes on a backward
    // cycle, so it ends at time 0, on the start value.
    if (loops_ > 0 && cycle >= loops_) {
        int last = loops_ - 1;
        ApplyTime(loopType_ == LoopType::Yoyo && last % 2 == 1 ? 0 : d);
        if (killed_) return false;
        completed_ = true;
        return true;
    }
    float local = elapsed_ - static_cast<float>(cycle) * d;
    if (cycle > loopsDone_ && loopType_ == LoopType::Restart) loopsDone_ = cycle;
    // Odd Yoyo cycles run backwards: with d 0.5 and elapsed_ 0.7, cycle is 1, local is 0.2 and 0.3
    // is applied.
    ApplyTime(loopType_ == LoopType::Yoyo && cycle % 2 == 1 ? d - local : local);
    return false;
}

void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    if (complete) {
        Goto(Duration());
        // Set before the callback, so that a Kill from inside it returns at once.
        completed_ = true;
        if (onComplete_) onComplete_();
    }
    KillChildren();
    killed_ = true;
}

PunchTween::PunchTween(std::function<Vec3()> get, std::function<void(const Vec3&)> set, Vec3 punch, float duration,
                       int vibrato, float elasticity)
    : get_(std::move(get)), set_(std::move(set)), punch_(punch), vibrato_(std::max(1, vibrato)),
      elasticity_(std::clamp(elasticity, 0.0f, 1.0f)) {
    duration_ = duration;
    ease_ = Ease::Linear;
}

// vibrato_ counts half swings. With 10 and an elasticity of 0.5, p = 0.05 gives 0.95 of the punch,
// and p = 0.15 gives -1 halved and faded to -0.425. The last step writes start_ itself, so no
// rounding error stays behind.
void PunchTween::Apply(float p) {
    if (p >= 1) {
        set_(start_);
        return;
    }
    // A decaying oscillation; elasticity shrinks the swings to the far side.
    float wave = std::sin(p * kPi * static_cast<float>(vibrato_));
    if (wave < 0) wave *= elasticity_;
    set_(start_ + punch_ * (wave * (1 - p)));
}

Sequence* Sequence::Append(TweenPtr tween) {
    lastStart_ = duration_;
    return Insert(duration_, std::move(tween));
}

Sequence* Sequence::Join(TweenPtr tween) { return Insert(lastStart_, std::move(tween)); }

// tween must not be null, which DOColor, DOFade and DOFillAmount can return. Its delay moves its
// start: inserted at 1 with delay 0.5 and one loop of 2 seconds, it starts at 1.5 and the sequence
// lasts at least 3.5.
Sequence* Sequence::Insert(float at, TweenPtr tween) {
    // The sequence drives its tweens; the manager must not step them too.
    tween->killed_ = false;
    float len = tween->delay_ + tween->Duration() * static_cast<float>(std::max(1, tween->loops_));
    items_.push_back({at + tween->delay_, tween, {}, false});
    tween->owned_ = true;
    duration_ = std::max(duration_, at + len);
    return this;
}

Sequence* Sequence::AppendInterval(float seconds) {
    duration_ += seconds;
    return this;
}

Sequence* Sequence::AppendCallback(std::function<void()> action) { return InsertCallback(duration_, std::move(action)); }

Sequence* Sequence::InsertCallback(float at, std::function<void()> action) {
    items_.push_back({at, nullptr, std::move(action), false});
    duration_ = std::max(duration_, at);
    return this;
}

// Nothing is captured here. Each tween reads its start value in ApplyTime when its own start is
// reached, so one appended after another on the same value continues from where that one ended.
void Sequence::Begin() {}

void Sequence::KillChildren() {
    for (auto& item : items_)
        if (item.tween) item.tween->killed_ = true;
}

// Items run in the order they were added, not by start time, so when two started tweens write the
// same value the one added later wins.
void Sequence::ApplyTime(float localTime) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (killed_) return;
        Item& item = items_[i];
        float s = localTime - item.start;
        if (item.tween) {
            Tween& t = *item.tween;
            if (s < 0 || t.killed_) continue;
            if (t.hasTarget_ && t.targetLife_.expired()) continue;
            if (!t.began_) {
                t.began_ = true;
                t.Begin();
            }
            float d = t.Duration();
            t.ApplyTime(std::min(s, d));
            if (s >= d && !t.completed_) {
                t.completed_ = true;
                if (t.onComplete_) t.onComplete_();
            }
        } else if (s >= 0 && !item.fired) {
            // Marked first, so that a callback that completes the sequence through Kill does not
            // fire itself again.
            item.fired = true;
            if (item.callback) item.callback();
        }
    }
}

SequencePtr TweenManager::NewSequence() {
    auto s = std::make_shared<Sequence>();
    s->SetEase(Ease::Linear);
    Add(s);
    return s;
}

void TweenManager::Update(float gameDelta, float realDelta) {
    auto snapshot = tweens_;
    for (auto& t : snapshot) {
        if (!t->IsActive()) continue;
        // Checked before owned_, so that tweens held by a sequence are dropped too once their node
        // is gone.
        if (t->hasTarget_ && t->targetLife_.expired()) {
            t->killed_ = true;
            continue;
        }
        if (t->owned_ || t->paused_ || t->createdFrame_ >= *frame_) continue;
        if (t->Advance(t->independent_ ? realDelta : gameDelta) && t->onComplete_) {
            // Copied because the callback may set a new OnComplete on its own tween, which would
            // replace the function while it runs.
            auto action = t->onComplete_;
            action();
        }
    }
    std::erase_if(tweens_, [](const TweenPtr& t) { return !t->IsActive(); });
}

void TweenManager::PauseAll() {
    for (auto& t : tweens_) t->Pause();
}
void TweenManager::PlayAll() {
    for (auto& t : tweens_) t->Play();
}
void TweenManager::KillAll(bool complete) {
    auto snapshot = tweens_;
    for (auto& t : snapshot) t->Kill(complete);
    std::erase_if(tweens_, [](const TweenPtr& t) { return !t->IsActive(); });
}

// Returns how many tweens this call stopped. Null matches tweens without a target, such as those
// from DOFloat. Stopped tweens stay in the list until the next Update or KillAll.
int TweenManager::Kill(const Node* target, bool complete) {
    int n = 0;
    auto snapshot = tweens_;
    for (auto& t : snapshot)
        if (t->targetKey_ == target && t->IsActive()) {
            t->Kill(complete);
            ++n;
        }
    return n;
}

std::size_t TweenManager::ActiveCount() const {
    return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->IsActive(); }));
}

namespace {
template <typename T>
TweenPtr Make(Node* node, std::function<T()> get, std::function<void(const T&)> set, T to, float duration) {
    auto t = std::make_shared<ValueTween<T>>(std::move(get), std::move(set), to, duration);
    t->SetTarget(node);
    return node->engine().tweens().Add(t);
}
TweenPtr Punch(Node* node, std::function<Vec3()> get, std::function<void(const Vec3&)> set, Vec3 punch,
               float duration, int vibrato, float elasticity) {
    auto t = std::make_shared<PunchTween>(std::move(get), std::move(set), punch, duration, vibrato, elasticity);
    t->SetTarget(node);
    return node->engine().tweens().Add(t);
}
}  // namespace

TweenPtr DOLocalMove(Node* n, Vec3 to, float d) {
    return Make<Vec3>(n, [n] { return n->localPosition(); }, [n](const Vec3& v) { n->SetLocalPosition(v); }, to, d);
}
TweenPtr DOMove(Node* n, Vec3 to, float d) {
    return Make<Vec3>(n, [n] { return n->position(); }, [n](const Vec3& v) { n->SetPosition(v); }, to, d);
}
TweenPtr DOAnchorPos(Node* n, Vec2 to, float d) {
    return Make<Vec2>(n, [n] { return n->anchoredPosition; }, [n](const Vec2& v) { n->anchoredPosition = v; }, to, d);
}
TweenPtr DOScale(Node* n, Vec3 to, float d) {
    return Make<Vec3>(n, [n] { return n->localScale; }, [n](const Vec3& v) { n->localScale = v; }, to, d);
}
TweenPtr DOScale(Node* n, float to, float d) { return DOScale(n, Vec3{to, to, to}, d); }
TweenPtr DORotate(Node* n, Vec3 to, float d) {
    return Make<Vec3>(n, [n] { return n->eulerAngles(); }, [n](const Vec3& v) { n->SetEulerAngles(v); }, to, d);
}
TweenPtr DOLocalRotate(Node* n, Vec3 to, float d) {
    return Make<Vec3>(n, [n] { return n->localEulerAngles; }, [n](const Vec3& v) { n->localEulerAngles = v; }, to, d);
}
TweenPtr DOSizeDelta(Node* n, Vec2 to, float d) {
    return Make<Vec2>(n, [n] { return n->sizeDelta; }, [n](const Vec2& v) { n->sizeDelta = v; }, to, d);
}

namespace {
Color* ColorOf(Node* n) {
    if (auto* img = n->GetComponent<Image>()) return &img->color;
    if (auto* txt = n->GetComponent<Text>()) return &txt->color;
    return nullptr;
}
}  // namespace

// c points into the component while the tween watches the node alone, so the Image or Text must
// stay on the node as long as the tween runs.
TweenPtr DOColor(Node* n, Color to, float d) {
    Color* c = ColorOf(n);
    if (!c) return nullptr;
    return Make<Color>(n, [c] { return *c; }, [c](const Color& v) { *c = v; }, to, d);
}
TweenPtr DOFade(Node* n, float alpha, float d) {
    if (auto* group = n->GetComponent<CanvasGroup>())
        return Make<float>(n, [group] { return group->alpha; }, [group](const float& v) { group->alpha = v; }, alpha, d);
    Color* c = ColorOf(n);
    if (!c) return nullptr;
    return Make<float>(n, [c] { return c->a; }, [c](const float& v) { c->a = v; }, alpha, d);
}
TweenPtr DOFillAmount(Node* n, float to, float d) {
    auto* img = n->GetComponent<Image>();
    if (!img) return nullptr;
    return Make<float>(n, [img] { return img->fillAmount; }, [img](const float& v) { img->fillAmount = v; }, to, d);
}
// Start one punch at a time on a value: a second one begun in mid-swing takes the displaced scale
// as its start and settles there. Kill with complete set puts the first back on its start.
TweenPtr DOPunchScale(Node* n, Vec3 punch, float d, int vibrato, float elasticity) {
    return Punch(n, [n] { return n->localScale; }, [n](const Vec3& v) { n->localScale = v; }, punch, d, vibrato, elasticity);
}
TweenPtr DOPunchPosition(Node* n, Vec3 punch, float d, int vibrato, float elasticity) {
    return Punch(n, [n] { return n->localPosition(); }, [n](const Vec3& v) { n->SetLocalPosition(v); }, punch, d,
                 vibrato, elasticity);
}
TweenPtr DOPunchRotation(Node* n, Vec3 punch, float d, int vibrato, float elasticity) {
    return Punch(n, [n] { return n->localEulerAngles; }, [n](const Vec3& v) { n->localEulerAngles = v; }, punch, d,
                 vibrato, elasticity);
}
// Has no target, so it does not stop when an object is destroyed. Whatever get and set refer to
// must outlive the tween, or the caller must kill it first.
TweenPtr DOFloat(Engine& engine, std::function<float()> get, std::function<void(const float&)> set, float to,
                 float duration) {
    auto t = std::make_shared<ValueTween<float>>(std::move(get), std::move(set), to, duration);
    return engine.tweens().Add(t);
}

}  // namespace engine
