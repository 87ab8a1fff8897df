#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Components.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Movement (canvas units) after which a press becomes a drag.
constexpr float kDragThreshold = 14.0f;
}  // namespace

// Every interface gets an in-memory implementation at once, so audio(), platform() and settings()
// can dereference their pointers before the app installs its own.
Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      audio_(std::make_unique<RecordingAudio>()),
      platform_(std::make_unique<RecordingPlatform>()),
      settings_(std::make_unique<MemorySettingsStore>()) {}

Engine::~Engine() {
    // Members die in reverse order of declaration, so scenes_ and the destroy queue would be gone
    // before roots_. Tearing the tree down here lets components still reach a whole engine.
    for (auto& r : roots_) r.node->DestroyComponents();
    roots_.clear();
}

Node* Engine::CreateRoot(std::string name, int sortingOrder) {
    auto node = std::make_unique<Node>(*this, nullptr, std::move(name));
    node->sortingOrder = sortingOrder;
    Node* raw = node.get();
    roots_.push_back({std::move(node), false});
    return raw;
}

// Hands ownership to the caller without destroying anything. The persistent flag goes with the
// erased entry, so a caller that wants to keep it must read it first.
std::unique_ptr<Node> Engine::ReleaseRoot(Node* node) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it)
        if (it->node.get() == node) {
            auto owned = std::move(it->node);
            roots_.erase(it);
            return owned;
        }
    return nullptr;
}

void Engine::AdoptRoot(std::unique_ptr<Node> node, bool persistent) { roots_.push_back({std::move(node), persistent}); }

void Engine::DontDestroyOnLoad(Node* node) {
    // The flag lives on root entries, so a child is first detached and becomes a root itself; its
    // former ancestors keep their own flag.
    if (node->parent()) node->SetParent(nullptr, true);
    for (auto& r : roots_)
        if (r.node.get() == node) r.persistent = true;
}

bool Engine::IsPersistent(const Node* node) const {
    while (node->parent()) node = node->parent();
    for (auto& r : roots_)
        if (r.node.get() == node) return r.persistent;
    return false;
}

std::vector<Node*> Engine::Roots() const {
    std::vector<Node*> out;
    for (auto& r : roots_) out.push_back(r.node.get());
    // The stable sort keeps insertion order among equals: roots added with orders 0, 10, 0 come
    // out as first, third, second.
    std::stable_sort(out.begin(), out.end(), [](Node* a, Node* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

Node* Engine::Find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (auto& r : roots_) {
        // Root names need not be unique: when the rest of the path is not found under one match,
        // the search goes on to the next root of that name.
        if (r.node->name() != rootName || r.node->destroyRequested()) continue;
        if (slash == std::string_view::npos) return r.node.get();
        if (Node* n = r.node->Find(path.substr(slash + 1))) return n;
    }
    return nullptr;
}

// Components are torn down while the node is still attached. The node is then moved out of its
// owner's list before it is freed, so the list is already consistent when the node's destructor
// runs.
void Engine::DestroyImmediate(Node* node) {
    node->DestroyComponents();
    if (Node* parent = node->parent()) {
        auto& siblings = parent->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [node](auto& c) { return c.get() == node; });
        if (it != siblings.end()) {
            auto owned = std::move(*it);
            siblings.erase(it);
        }
    } else {
        auto owned = ReleaseRoot(node);
    }
}

void Engine::DestroySceneRoots() {
    // Collected first because DestroyImmediate erases from roots_, which would invalidate a loop
    // running over it.
    std::vector<Node*> doomed;
    for (auto& r : roots_)
        if (!r.persistent) doomed.push_back(r.node.get());
    for (Node* n : doomed) {
        auto life = n->LifeToken();
        if (!life.expired()) DestroyImmediate(n);
    }
}

void Engine::ProcessDestroyQueue() {
    // Destroying a node can request more destroys. Each pass takes the queue as a batch, and the
    // loop repeats until no new requests come in.
    while (!destroyQueue_.empty()) {
        auto lives = std::move(destroyQueue_);
        auto nodes = std::move(destroyNodes_);
        destroyQueue_.clear();
        destroyNodes_.clear();
        // The two lists match by index. An expired token means the node has already gone, for
        // instance through a second request for the same node.
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (!lives[i].expired()) DestroyImmediate(nodes[i]);
    }
}

void Engine::Traverse(Node* node, const std::function<void(Node*)>& fn) const {
    // An inactive node hides its whole subtree, so its children's own flags are not looked at.
    if (!node->activeSelf()) return;
    fn(node);
    for (auto& c : node->children()) Traverse(c.get(), fn);
}

// Takes a snapshot, so callbacks may add or remove nodes while the caller loops over it. The
// caller must check each token before touching the pointer beside it.
std::vector<std::pair<Component*, std::weak_ptr<void>>> Engine::ActiveComponents() const {
    std::vector<std::pair<Component*, std::weak_ptr<void>>> out;
    for (Node* root : Roots())
        Traverse(root, [&out](Node* n) {
            for (auto& c : n->components())
                if (c->enabled()) out.emplace_back(c.get(), c->LifeToken());
        });
    return out;
}

void Engine::Step(double realDelta) {
    inFrame_ = true;
    double dt = std::clamp(realDelta, 0.0, options_.maxDeltaTime);
    time_.frameCount++;
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.unscaledTime += dt;
    time_.time += time_.deltaTime;

    input_.BeginFrame();
    ProcessInput();
    queue_.Drain();
    onFrame.Emit();

    for (auto& [c, life] : ActiveComponents())
        if (!life.expired() && !c->started_ && c->IsActiveAndEnabled()) {
            c->started_ = true;
            c->Start();
        }
    scheduler_.Tick(time_.frameCount, time_.deltaTime, time_.unscaledDeltaTime);
    scenes_.Tick();
    tweens_.Update(static_cast<float>(time_.deltaTime), static_cast<float>(time_.unscaledDeltaTime));
    auto live = ActiveComponents();
    for (auto& [c, life] : live)
        if (!life.expired() && c->started_ && c->IsActiveAndEnabled()) c->Update();
    for (auto& [c, life] : live)
        if (!life.expired() && c->started_ && c->IsActiveAndEnabled()) c->LateUpdate();
    platform_->Update();
    settings_.Step();
    scheduler_.TickEndOfFrame(time_.frameCount);
    ProcessDestroyQueue();
    scenes_.ActivatePending();
    inFrame_ = false;
}

void Engine::DrawNode(const Node* node, DrawList& list) const {
    if (!node->activeSelf()) return;
    std::size_t first = list.commands.size();
    float alpha = 1;
    if (auto* group = node->GetComponent<CanvasGroup>()) alpha = group->alpha;
    if (alpha <= 0) return;
    bool clip = false;
    for (auto& c : node->components())
        if (c->enabled()) {
            c->Draw(list);
            clip = clip || c->ClipsChildren();
        }
    if (!node->children().empty()) DrawChildren(node, list, clip);
    // Scales everything appended since `first`, children included, so nested groups multiply: 0.5
    // inside 0.5 draws at 0.25.
    if (alpha < 1)
        for (std::size_t i = first; i < list.commands.size(); ++i) list.commands[i].color.a *= alpha;
}

void Engine::DrawChildren(const Node* node, DrawList& list, bool clip) const {
    if (clip) {
        DrawCommand cmd;
        cmd.kind = DrawCommand::Kind::PushClip;
        Affine m = node->LocalToWorld();
        Vec2 s = node->Size();
        cmd.center = node->WorldCenter();
        // Size() is unscaled, so the world scale is applied here: a 200 x 100 node under a scale
        // of 0.5 clips to 100 x 50.
        cmd.size = {s.x * m.ScaleX(), s.y * m.ScaleY()};
        list.commands.push_back(cmd);
    }
    for (auto& child : node->children()) DrawNode(child.get(), list);
    // Each PushClip needs its PopClip after the last child, or the clip would spread to later
    // siblings.
    if (clip) {
        DrawCommand cmd;
        cmd.kind = DrawCommand::Kind::PopClip;
        list.commands.push_back(cmd);
    }
}

void Engine::BuildDrawList(DrawList& list) const {
    list.Clear();
    for (Node* root : Roots()) DrawNode(root, list);
}

void Engine::HitNode(const Node* node, Vec2 p, Node*& best) const {
    if (!node->activeSelf()) return;
    bool clip = false;
    for (auto& c : node->components())
        if (c->enabled()) {
            // Later matches overwrite `best`, so children beat their parent and later siblings
            // beat earlier ones, as in drawing.
            if (c->RaycastTarget() && node->ContainsWorldPoint(p)) best = const_cast<Node*>(node);
            clip = clip || c->ClipsChildren();
        }
    if (clip && !node->ContainsWorldPoint(p)) return;
    for (auto& child : node->children()) HitNode(child.get(), p, best);
}

Node* Engine::HitTest(Vec2 canvasPoint) const {
    Node* best = nullptr;
    for (Node* root : Roots()) HitNode(root, canvasPoint, best);
    return best;
}

Component* Engine::PointerHandlerFor(Node* hit, bool drag) const {
    // The nearest handler wins: a press on a label without one goes to the button above it. A null
    // hit gives nullptr.
    for (Node* n = hit; n; n = n->parent())
        for (auto& c : n->components())
            if (c->enabled() && (drag ? c->HandlesDrag() : c->HandlesPointer())) return c.get();
    return nullptr;
}

void Engine::SetFocusedInput(Component* c) {
    Component* old = focusedLife_.expired() ? nullptr : focused_;
    if (old == c) return;
    // The new focus is stored before the callbacks run, so a callback that asks for the focused
    // input sees the new one.
    focused_ = c;
    focusedLife_ = c ? c->LifeToken() : std::weak_ptr<void>{};
    if (old) old->OnFocusChanged(false);
    if (c) c->OnFocusChanged(true);
}

void Engine::ProcessInput() {
    // Events pushed by a handler land in the emptied list and wait for the next frame.
    auto events = std::move(pendingInput_);
    pendingInput_.clear();
    for (auto& e : events) {
        switch (e.type) {
            case InputEvent::Type::PointerDown:
            case InputEvent::Type::PointerMove:
            case InputEvent::Type::PointerUp:
            case InputEvent::Type::Wheel: HandlePointer(e); break;
            case InputEvent::Type::KeyDown: HandleKey(e); break;
            case InputEvent::Type::Text:
                if (!focusedLife_.expired() && focused_) focused_->OnTextInput(e.text);
                break;
        }
    }
}

void Engine::HandlePointer(const InputEvent& e) {
    auto alive = [](const std::weak_ptr<void>& w) { return !w.expired(); };
    Vec2 p = e.position;
    PointerEvent pe{p, p - lastPointer_};
    switch (e.type) {
        case InputEvent::Type::PointerDown: {
            input_.NotePointer(p, true);
            Node* hit = HitTest(p);
            Component* handler = PointerHandlerFor(hit, false);
            // Pressing anything other than the focused input takes its focus away.
            if (!focusedLife_.expired() && focused_ && focused_ != handler) SetFocusedInput(nullptr);
            pressed_ = handler;
            pressedLife_ = handler ? handler->LifeToken() : std::weak_ptr<void>{};
            pressedNode_ = hit;
            pressStart_ = lastPointer_ = p;
            pe.delta = {};
            if (handler) handler->OnPointerDown(pe);
            break;
        }
        case InputEvent::Type::PointerMove: {
            input_.NotePointer(p, input_.PointerHeld());
            if (!input_.PointerHeld()) break;
            if (!dragging_ && pressedNode_) {
                Vec2 d = p - pressStart_;
                // A move of (10, 10) is about 14.1 units long and starts a drag; (8, 11) is about
                // 13.6 and is still a press.
                if (std::sqrt(d.x * d.x + d.y * d.y) > kDragThreshold) {
                    // Tests where the press began, so a fast move still grabs what was under the
                    // finger at that time.
                    Node* hit = HitTest(pressStart_);
                    if (Component* dh = hit ? PointerHandlerFor(hit, true) : nullptr) {
                        dragging_ = dh;
                        draggingLife_ = dh->LifeToken();
                        dh->OnBeginDrag(pe);
                    }
                }
            }
            if (dragging_ && alive(draggingLife_)) dragging_->OnDrag(pe);
            lastPointer_ = p;
            break;
        }
        case InputEvent::Type::PointerUp: {
            input_.NotePointer(p, false);
            bool dragged = dragging_ != nullptr;
            if (dragging_ && alive(draggingLife_)) dragging_->OnEndDrag(pe);
            if (pressed_ && alive(pressedLife_)) {
                pressed_->OnPointerUp(pe);
                // A drag of a scroll list is not a tap on the button under the finger, unless the
                // button itself is the thing dragged (a slider).
                if (alive(pressedLife_) && (!dragged || dragging_ == pressed_)) {
                    // The release point must lead back to the pressed handler: sliding off a
                    // button before letting go gives no click.
                    Node* hit = HitTest(p);
                    if (PointerHandlerFor(hit, false) == pressed_ && !dragged) pressed_->OnPointerClick(pe);
                }
            }
            pressed_ = dragging_ = nullptr;
            pressedNode_ = nullptr;
            pressedLife_.reset();
            draggingLife_.reset();
            lastPointer_ = p;
            break;
        }
        case InputEvent::Type::Wheel: {
            Node* hit = HitTest(input_.PointerPosition());
            if (Component* dh = hit ? PointerHandlerFor(hit, true) : nullptr) {
                // A wheel step is played as a complete small drag: wheel 1 becomes a delta of (0,
                // -80).
                PointerEvent we{input_.PointerPosition(), {0, -e.wheel * 80}};
                dh->OnBeginDrag(we);
                dh->OnDrag(we);
                dh->OnEndDrag(we);
            }
            break;
        }
        default: break;
    }
}

void Engine::HandleKey(const InputEvent& e) {
    if (!focusedLife_.expired() && focused_) {
        // With the keyboard open, back closes the keyboard first (as on a phone).
        if (e.key == Key::Escape) {
            SetFocusedInput(nullptr);
            return;
        }
        focused_->OnKeyDown(e.key);
        return;
    }
    // Reached only without a focused input, so the Escape that closes the keyboard does not also
    // count as BackPressed().
    input_.NoteKey(e.key);
}

void Engine::SetFocus(bool focused) {
    if (focused == focused_app_) return;
    focused_app_ = focused;
    onFocusChanged.Emit(focused);
}

void Engine::SetPaused(bool paused) {
    // Repeated reports of the same state emit nothing.
    if (paused == paused_) return;
    paused_ = paused;
    onPauseChanged.Emit(paused);
}

Node* Engine::Instantiate(const std::string& name, Node* parent) {
    auto it = prefabs_.find(name);
    if (it == prefabs_.end()) {
        Log::Error("Resource not found: " + name);
        return nullptr;
    }
    // The node is named after the last path part: "Prefabs/Players/Cube3" gives "Cube3". Without a
    // slash, npos + 1 wraps to 0 and the whole name is used.
    Node* n = parent ? parent->AddChild(name.substr(name.rfind('/') + 1)) : CreateRoot(name.substr(name.rfind('/') + 1));
    // Runs a copy, so a builder may register its own name again while it is running.
    auto build = it->second;
    build(n);
    return n;
}

void Engine::Quit() {
    quitRequested_ = true;
    platform_->Quit();
}

}  // namespace engine
