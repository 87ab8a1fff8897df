#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/DrawList.h"
#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/core/Task.h"

namespace engine {

class Engine;
class Node;

struct PointerEvent {
    Vec2 position;  // canvas units
    Vec2 delta;     // movement since the last pointer event (drags)
};

// Behaviour attached to a node. The engine calls the hooks on the main thread:
// Awake when added, OnEnable/OnDisable as the node becomes active or inactive in the hierarchy,
// Start once before the first Update, Update and LateUpdate each frame while active and enabled,
// OnDestroy when the node (or the component) is destroyed. Timed tasks started by a component are
// stopped when its node becomes inactive and when the component is destroyed.
class Component {
public:
    virtual ~Component();
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node* node() const { return node_; }
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    TaskHandle StartCoroutine(Task task);
    void StopCoroutine(TaskHandle& handle);
    void StopAllCoroutines();

    // A weak token that expires when the component is destroyed (tweens and callbacks hold it).
    std::weak_ptr<void> LifeToken() const { return life_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}

    // Drawing: components that show something append commands in node draw order.
    virtual void Draw(DrawList&) const {}
    // Pointer: a raycast target catches the pointer over its node's rectangle.
    virtual bool RaycastTarget() const { return false; }
    // A pointer handler receives presses and clicks caught by its node or its children.
    virtual bool HandlesPointer() const { return false; }
    virtual bool HandlesDrag() const { return false; }
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
    // Keyboard: delivered to the focused text input only.
    virtual void OnTextInput(std::string_view) {}
    virtual void OnKeyDown(Key) {}
    virtual void OnFocusChanged(bool) {}
    // Whether a child's drawing is clipped to this node's rectangle (scroll lists).
    virtual bool ClipsChildren() const { return false; }

private:
    friend class Node;
    friend class Engine;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool awake_ = false;
    bool enabledCalled_ = false;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// A named object of the scene tree with a rectangle transform. Positions follow the usual UI
// conventions: y points up; a node's local position is its pivot relative to its parent's pivot;
// its rectangle comes from its anchors in the parent's rectangle plus its size delta. Roots sit on
// the reference canvas (1080 x 1920 by default) whose world origin is its bottom-left corner.
class Node {
public:
    Node(Engine& engine, Node* parent, std::string name);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Engine& engine() const { return *engine_; }
    Node* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    std::string Path() const;

    // Tree
    Node* AddChild(std::string name);
    // Finds a descendant by a "/"-separated path of names ("Popup/Frame/Yes"); inactive ones too.
    Node* Find(std::string_view path) const;
    // Depth-first search by name among all descendants.
    Node* FindDeep(std::string_view name) const;
    void SetParent(Node* newParent, bool keepWorldPosition = false);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    // Draws this node above its siblings (and hit-tests it first).
    void BringToFront();
    void SendToBack();
    // Roots are drawn by ascending sorting order, then by creation; popups use a higher one.
    int sortingOrder = 0;

    // Activity
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // Destruction is deferred to the end of the frame, so a screen can close itself safely.
    void Destroy();
    bool destroyRequested() const { return destroyRequested_; }
    std::weak_ptr<void> LifeToken() const { return life_; }

    // Components
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    void RemoveComponent(Component* c);

    // Rect transform
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};
    Vec3 localScale{1, 1, 1};
    Vec3 localEulerAngles;  // only z turns a 2-D node; x and y are kept for tweens that set them
    float localZ = 0;

    // Convenience: centre anchors with a fixed size at an anchored position.
    Node* SetRect(Vec2 position, Vec2 size);
    // Stretches over the parent with the given insets (left, bottom, right, top).
    Node* Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    Vec2 Size() const;  // the rectangle's width and height in local units
    Vec3 localPosition() const;
    void SetLocalPosition(Vec3 p);
    Vec3 position() const;  // world (canvas) position of the pivot
    void SetPosition(Vec3 p);
    Vec3 eulerAngles() const;
    void SetEulerAngles(Vec3 e);
    Affine LocalToWorld() const;
    Vec2 WorldCenter() const;
    bool ContainsWorldPoint(Vec2 p) const;

private:
    friend class Engine;
    void Attach(std::unique_ptr<Component> c);
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !active_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
    }
    void PropagateActive(bool wasActive);
    void NotifyEnabled(bool nowActive);
    void DestroyComponents();
    Affine ParentToWorld() const;
    Vec2 ParentSize() const;
    Vec2 ParentPivotOffset() const;
    Vec2 AnchorReference() const;

    Engine* engine_;
    Node* parent_;
    std::string name_;
    bool active_ = true;
    bool destroyRequested_ = false;
    bool destroying_ = false;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    std::uint64_t serial_ = 0;
};

}  // namespace engine
