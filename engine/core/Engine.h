#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Audio.h"
#include "engine/core/DrawList.h"
#include "engine/core/Input.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Node.h"
#include "engine/core/Platform.h"
#include "engine/core/RetryingSettingsStore.h"
#include "engine/core/Scene.h"
#include "engine/core/Signal.h"
#include "engine/core/Task.h"
#include "engine/core/Tween.h"
#include "engine/settings/SettingsStore.h"

namespace engine {

struct FrameTime {
    double time = 0;               // game time: sum of scaled frame times
    double unscaledTime = 0;       // real time since start
    double deltaTime = 0;          // this frame, scaled
    double unscaledDeltaTime = 0;  // this frame, real
    float timeScale = 1;
    std::uint64_t frameCount = 0;
};

struct EngineOptions {
    Vec2 referenceSize{1080, 1920};
    std::filesystem::path assetsRoot = "assets";
    std::string defaultFont = "DejaVu Sans";  // a fontconfig pattern or a file path
    // Longest frame step: a stall (a debugger, a slow disk) must not fast-forward game logic.
    double maxDeltaTime = 1.0 / 3.0;
};

// The engine without its window: the frame loop, the node tree, scenes, timed tasks, tweens and
// input routing. Drawing is a DrawList that a painter turns into pixels; sound, platform and
// settings sit behind interfaces (recording and in-memory ones until the app installs real ones).
// Main thread only, except mainThread().Post().
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineOptions& options() const { return options_; }
    const FrameTime& time() const { return time_; }
    void SetTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }
    float timeScale() const { return time_.timeScale; }

    Scheduler& scheduler() { return scheduler_; }
    TweenManager& tweens() { return tweens_; }
    SceneManager& scenes() { return scenes_; }
    MainThreadQueue& mainThread() { return queue_; }
    const Input& input() const { return input_; }

    // Roots of the tree. A scene load destroys every root that is not persistent.
    Node* CreateRoot(std::string name, int sortingOrder = 0);
    void DontDestroyOnLoad(Node* node);  // moves the node's root to the persistent set
    bool IsPersistent(const Node* node) const;
    std::vector<Node*> Roots() const;  // in draw order
    // Finds a node by a path that starts with its root's name: "Canvas/ExitPopup/Frame/Yes".
    Node* Find(std::string_view path) const;
    void DestroyImmediate(Node* node);
    void DestroySceneRoots();

    // One frame: input, queued work, tasks, tweens, Update, LateUpdate, end of frame.
    void Step(double realDelta);
    void BuildDrawList(DrawList& list) const;

    // Input arrives here from the window, the automation interface or tests.
    void PushInput(InputEvent event) { pendingInput_.push_back(std::move(event)); }
    // The topmost raycast target under a canvas point (inactive and clipped-out nodes excluded).
    Node* HitTest(Vec2 canvasPoint) const;
    Component* focusedInput() const { return focused_; }
    void SetFocusedInput(Component* c);

    // Application focus and pause, as the window reports them.
    void SetFocus(bool focused);
    void SetPaused(bool paused);
    Signal<bool> onFocusChanged;
    Signal<bool> onPauseChanged;
    Signal<> onSceneLoaded;
    // Once a frame, after the queued answers ran: for objects that outlive every scene (the
    // backend's session, its upload) and so have no node to be updated through.
    Signal<> onFrame;

    AudioDevice& audio() { return *audio_; }
    void SetAudio(std::unique_ptr<AudioDevice> audio) { audio_ = std::move(audio); }
    Platform& platform() { return *platform_; }
    void SetPlatform(std::unique_ptr<Platform> platform) { platform_ = std::move(platform); }
    // The installed store behind the engine's retries of failed saves (see RetryingSettingsStore).
    RetryingSettingsStore& settings() { return settings_; }
    void SetSettings(std::unique_ptr<SettingsStore> settings) { settings_.Replace(std::move(settings)); }

    // Prefabricated parts by resource name ("Prefabs/Players/Cube3"): a builder fills a new node.
    void RegisterPrefab(std::string name, std::function<void(Node*)> build) { prefabs_[std::move(name)] = std::move(build); }
    // A new child of `parent` built from the prefab; nullptr (and an error line) when unknown.
    Node* Instantiate(const std::string& name, Node* parent);

    // Volume that buttons play their click sounds at (the game keeps it in its settings).
    float uiVolume = 1;

    void Quit();
    bool quitRequested() const { return quitRequested_; }

    // Internal: called by nodes.
    void NoteDestroyRequest(Node* node) { destroyQueue_.push_back(node->LifeToken()); destroyNodes_.push_back(node); }
    std::uint64_t NextSerial() { return ++serial_; }

private:
    friend class Node;
    std::unique_ptr<Node> ReleaseRoot(Node* node);
    void AdoptRoot(std::unique_ptr<Node> node, bool persistent);
    struct Root {
        std::unique_ptr<Node> node;
        bool persistent = false;
    };
    void ProcessInput();
    void HandlePointer(const InputEvent& e);
    void HandleKey(const InputEvent& e);
    void ProcessDestroyQueue();
    void Traverse(Node* node, const std::function<void(Node*)>& fn) const;
    std::vector<std::pair<Component*, std::weak_ptr<void>>> ActiveComponents() const;
    void DrawNode(const Node* node, DrawList& list) const;
    void DrawChildren(const Node* node, DrawList& list, bool clip) const;
    void HitNode(const Node* node, Vec2 p, Node*& best) const;
    Component* PointerHandlerFor(Node* hit, bool drag) const;

    EngineOptions options_;
    FrameTime time_;
    std::uint64_t serial_ = 0;
    Scheduler scheduler_;
    TweenManager tweens_{&time_.frameCount};
    MainThreadQueue queue_;
    Input input_;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<Platform> platform_;
    RetryingSettingsStore settings_;
    std::vector<Root> roots_;
    std::map<std::string, std::function<void(Node*)>> prefabs_;
    SceneManager scenes_{*this};
    std::vector<InputEvent> pendingInput_;
    std::vector<std::weak_ptr<void>> destroyQueue_;
    std::vector<Node*> destroyNodes_;
    // Pointer state
    Component* pressed_ = nullptr;
    std::weak_ptr<void> pressedLife_;
    Component* dragging_ = nullptr;
    std::weak_ptr<void> draggingLife_;
    Node* pressedNode_ = nullptr;
    Vec2 pressStart_, lastPointer_;
    Component* focused_ = nullptr;
    std::weak_ptr<void> focusedLife_;
    bool quitRequested_ = false;
    bool focused_app_ = true;
    bool paused_ = false;
    bool inFrame_ = false;
};

}  // namespace engine
