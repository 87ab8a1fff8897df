/*
 * Keeps a tree of nodes, each owning its children and components, and tells the components when
 * they come alive, go dormant or are destroyed. SetActive, SetParent and SetEnabled compare
 * liveness before and after a change, and run the hooks only when it differs. The layout half
 * stores only anchors, pivot, offset and size delta; sizes and world transforms are recomputed on
 * each call by walking up through the parents to the reference canvas. Setters for local or world
 * position invert that same calculation, so both directions must change together.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

Component::~Component() = default;

Engine& Component::engine() const { return node_->engine(); }

// The enable hooks follow the combined state, so toggling a component under an inactive node only
// stores the flag and runs no hook.
void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    bool wasLive = IsActiveAndEnabled();
    enabled_ = enabled;
    bool live = IsActiveAndEnabled();
    if (wasLive && !live) {
        OnDisable();
        // Tasks are stopped after OnDisable, which also catches any the hook itself touched or
        // left waiting.
        StopAllCoroutines();
    } else if (!wasLive && live) {
        OnEnable();
    }
}

bool Component::IsActiveAndEnabled() const { return enabled_ && node_ && node_->activeInHierarchy(); }

TaskHandle Component::StartCoroutine(Task task) {
    if (!IsActiveAndEnabled()) {
        // Same rule as for a stopped object: a task of something inactive would never be stopped.
        Log::Warning("Coroutine couldn't be started because the object '" + node_->name() + "' is inactive");
        return {};
    }
    // The component's address is the owner key by which StopAllCoroutines later finds the task.
    return engine().scheduler().Start(std::move(task), this);
}

void Component::StopCoroutine(TaskHandle& handle) {
    if (handle) engine().scheduler().Stop(handle);
    handle = {};
}

void Component::StopAllCoroutines() { engine().scheduler().StopAll(this); }

Node::Node(Engine& engine, Node* parent, std::string name)
    : engine_(&engine), parent_(parent), name_(std::move(name)), serial_(engine.NextSerial()) {}

Node::~Node() {
    // Nodes already torn down through an ancestor's DestroyComponents have the flag set, so their
    // hooks do not run twice.
    if (!destroying_) DestroyComponents();
    children_.clear();
    components_.clear();
}

std::string Node::Path() const {
    if (!parent_) return name_;
    return parent_->Path() + "/" + name_;
}

Node* Node::AddChild(std::string name) {
    children_.push_back(std::make_unique<Node>(*engine_, this, std::move(name)));
    return children_.back().get();
}

Node* Node::Find(std::string_view path) const {
    // Walks one name per step: "A/B" first looks for child A, then for B inside it. An empty path
    // yields this node. The first matching child is taken without backtracking, so among siblings
    // with equal names only the earliest is searched.
    const Node* current = this;
    while (!path.empty() && current) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Node* next = nullptr;
        for (auto& c : current->children_)
            if (c->name_ == part && !c->destroyRequested_) {
                next = c.get();
                break;
            }
        current = next;
    }
    return const_cast<Node*>(current);
}

Node* Node::FindDeep(std::string_view name) const {
    for (auto& c : children_) {
        if (c->name_ == name && !c->destroyRequested_) return c.get();
        if (Node* n = c->FindDeep(name)) return n;
    }
    return nullptr;
}

void Node::SetParent(Node* newParent, bool keepWorldPosition) {
    if (newParent == parent_ || newParent == this) return;
    for (Node* p = newParent; p; p = p->parent_) assert(p != this && "a node cannot become its own child");
    bool wasActive = activeInHierarchy();
    // Read before detaching, because the world position depends on the old chain of parents.
    Vec3 world = position();
    std::unique_ptr<Node> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
        // Taking ownership first keeps the node alive when its emptied slot is erased from the
        // siblings.
        self = std::move(*it);
        siblings.erase(it);
    } else {
        self = engine_->ReleaseRoot(this);
    }
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(std::move(self));
    } else {
        engine_->AdoptRoot(std::move(self), false);
    }
    // Runs once parent_ is the new one, since the conversion goes through the new parent's
    // transform. Only position is preserved; local rotation and scale stay as they were.
    if (keepWorldPosition) SetPosition(world);
    bool nowActive = activeInHierarchy();
    if (wasActive != nowActive) NotifyEnabled(nowActive);
}

int Node::SiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    int from = SiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
    auto self = std::move(s[static_cast<std::size_t>(from)]);
    s.erase(s.begin() + from);
    // The index is the final position, counted after removal: moving A in [A, B, C, D] to 2 leaves
    // [B, C, D], then gives [B, C, A, D].
    s.insert(s.begin() + index, std::move(self));
}

void Node::BringToFront() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}
void Node::SendToBack() { SetSiblingIndex(0); }

bool Node::activeInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active_) return false;
    return true;
}

void Node::SetActive(bool active) {
    if (active == active_) return;
    // Under an inactive parent the effective state cannot change, so only the flag is stored.
    bool parentActive = !parent_ || parent_->activeInHierarchy();
    active_ = active;
    if (parentActive) NotifyEnabled(active);
}

void Node::NotifyEnabled(bool nowActive) {
    // Copies: a hook may add components or children.
    std::vector<std::pair<Component*, std::weak_ptr<void>>> comps;
    for (auto& c : components_) comps.emplace_back(c.get(), c->LifeToken());
    for (auto& [c, life] : comps) {
        // The token is tested before the pointer is used, as an earlier hook may have destroyed
        // this component.
        if (life.expired() || !c->enabled_) continue;
        if (nowActive) {
            // An OnEnable hook may switch the node off again; the remaining components and the
            // children must then not be enabled.
            if (!activeInHierarchy()) return;
            c->OnEnable();
        } else {
            c->OnDisable();
            c->StopAllCoroutines();
        }
    }
    std::vector<std::pair<Node*, std::weak_ptr<void>>> kids;
    for (auto& ch : children_) kids.emplace_back(ch.get(), ch->LifeToken());
    // A child that is itself switched off was dormant before and stays so, hence its whole subtree
    // is skipped.
    for (auto& [ch, life] : kids)
        if (!life.expired() && ch->active_) ch->NotifyEnabled(nowActive);
}

void Node::Destroy() {
    if (destroyRequested_) return;
    destroyRequested_ = true;
    engine_->NoteDestroyRequest(this);
}

void Node::DestroyComponents() {
    if (destroying_) return;
    destroying_ = true;
    // Children go first, so a parent's OnDestroy runs after those of its descendants.
    for (auto& ch : children_) ch->DestroyComponents();
    bool live = activeInHierarchy();
    for (auto& c : components_) {
        if (live && c->enabled_) c->OnDisable();
        c->OnDestroy();
        c->StopAllCoroutines();
    }
    if (engine_->focusedInput() && engine_->focusedInput()->node() == this) engine_->SetFocusedInput(nullptr);
}

void Node::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The back pointer and the list entry are both set before Awake, so the hook can already use
    // node() and find its component through GetComponent.
    raw->node_ = this;
    components_.push_back(std::move(c));
    raw->awake_ = true;
    raw->Awake();
    if (raw->IsActiveAndEnabled()) raw->OnEnable();
}

void Node::RemoveComponent(Component* c) {
    auto it = std::find_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; });
    if (it == components_.end()) return;
    if (c->IsActiveAndEnabled()) c->OnDisable();
    c->OnDestroy();
    c->StopAllCoroutines();
    // Searched again because the hooks above may have added or removed components, which
    // invalidates the earlier iterator.
    components_.erase(std::find_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; }));
}

Node* Node::SetRect(Vec2 position, Vec2 size) {
    anchorMin = anchorMax = {0.5f, 0.5f};
    anchoredPosition = position;
    sizeDelta = size;
    return this;
}

Node* Node::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // With a parent 1000 wide, left 100 and right 50, the size delta is -150, giving a width of
    // 850. The offset is (100 - 50) / 2 = 25, so the rectangle spans 100 to 950.
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {(left - right) / 2, (bottom - top) / 2};
    return this;
}

Vec2 Node::ParentSize() const { return parent_ ? parent_->Size() : engine_->options().referenceSize; }

Vec2 Node::Size() const {
    Vec2 ps = ParentSize();
    return {(anchorMax.x - anchorMin.x) * ps.x + sizeDelta.x, (anchorMax.y - anchorMin.y) * ps.y + sizeDelta.y};
}

// The parent's pivot measured from its bottom-left corner; a root uses the canvas centre, which
// ParentToWorld adds back.
Vec2 Node::ParentPivotOffset() const {
    Vec2 ps = ParentSize();
    Vec2 pp = parent_ ? parent_->pivot : Vec2{0.5f, 0.5f};
    return {pp.x * ps.x, pp.y * ps.y};
}

// The point between the anchors that anchoredPosition is measured from, chosen by this node's
// pivot: anchors 0 and 1 over a width of 400 with pivot 0.25 give 100.
Vec2 Node::AnchorReference() const {
    Vec2 ps = ParentSize();
    return {Lerp(anchorMin.x * ps.x, anchorMax.x * ps.x, pivot.x), Lerp(anchorMin.y * ps.y, anchorMax.y * ps.y, pivot.y)};
}

Vec3 Node::localPosition() const {
    // Moves the origin from the parent's corner to its pivot. With a parent 400 wide and pivot
    // 0.5, anchors at 0 and an offset of 30 give 0 + 30 - 200 = -170.
    Vec2 p = AnchorReference() + anchoredPosition - ParentPivotOffset();
    return {p.x, p.y, localZ};
}

void Node::SetLocalPosition(Vec3 p) {
    anchoredPosition = Vec2{p.x, p.y} - AnchorReference() + ParentPivotOffset();
    localZ = p.z;
}

Affine Node::ParentToWorld() const {
    if (parent_) return parent_->LocalToWorld();
    Vec2 ref = engine_->options().referenceSize;
    return Affine::Translate(ref.x / 2, ref.y / 2);
}

Affine Node::LocalToWorld() const {
    Vec3 lp = localPosition();
    return ParentToWorld() * Affine::Trs({lp.x, lp.y}, localEulerAngles.z, {localScale.x, localScale.y});
}

// The node's own rotation and scale play no part, since they turn around the pivot. The z value is
// the local one and is not accumulated.
Vec3 Node::position() const {
    Vec2 p = ParentToWorld().Apply(localPosition().xy());
    return {p.x, p.y, localZ};
}

void Node::SetPosition(Vec3 p) {
    Vec2 local = ParentToWorld().Inverse().Apply({p.x, p.y});
    SetLocalPosition({local.x, local.y, p.z});
}

Vec3 Node::eulerAngles() const {
    float z = 0;
    for (const Node* n = this; n; n = n->parent_) z += n->localEulerAngles.z;
    return {localEulerAngles.x, localEulerAngles.y, z};
}

void Node::SetEulerAngles(Vec3 e) {
    float parentZ = parent_ ? parent_->eulerAngles().z : 0;
    // Subtracts the summed angle of the ancestors: under a parent at 30, asking for 90 stores 60,
    // and eulerAngles() then reads 90.
    localEulerAngles = {e.x, e.y, e.z - parentZ};
}

Vec2 Node::WorldCenter() const {
    Vec2 s = Size();
    return LocalToWorld().Apply({(0.5f - pivot.x) * s.x, (0.5f - pivot.y) * s.y});
}

bool Node::ContainsWorldPoint(Vec2 p) const {
    Vec2 s = Size();
    // Testing in local space lets a rotated or scaled rectangle be checked as an upright one. The
    // pivot is the local origin, so the left edge lies at -pivot.x times the width; points on the
    // edges count as inside.
    Vec2 l = LocalToWorld().Inverse().Apply(p);
    float x0 = -pivot.x * s.x, y0 = -pivot.y * s.y;
    return l.x >= x0 && l.x <= x0 + s.x && l.y >= y0 && l.y <= y0 + s.y;
}

}  // namespace engine
