#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Keys the engine names; other keys arrive as Key::Other.
enum class Key { Escape, Enter, Backspace, Tab, Left, Right, Delete, Home, End, Space, Other };

// What happened to the input devices, as the frame loop receives it. Mouse and touch are one
// primary pointer; positions are in reference-canvas units (origin bottom-left, y up).
struct InputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, KeyDown, Text, Wheel };
    Type type = Type::PointerMove;
    Vec2 position;
    Key key = Key::Other;
    std::string text;
    float wheel = 0;
};

// This frame's input as per-frame code reads it.
class Input {
public:
    bool GetKeyDown(Key key) const {
        for (Key k : keysDown_)
            if (k == key) return true;
        return false;
    }
    // Escape on desktop stands for the phone's back key.
    bool BackPressed() const { return GetKeyDown(Key::Escape); }
    bool PointerHeld() const { return pointerHeld_; }
    Vec2 PointerPosition() const { return pointer_; }

    void BeginFrame() { keysDown_.clear(); }
    void NoteKey(Key key) { keysDown_.push_back(key); }
    void NotePointer(Vec2 p, bool held) {
        pointer_ = p;
        pointerHeld_ = held;
    }

private:
    std::vector<Key> keysDown_;
    Vec2 pointer_;
    bool pointerHeld_ = false;
};

}  // namespace engine
