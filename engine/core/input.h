#pragma once
// Input state for one frame: the primary pointer (left mouse button or first touch) and
// keys. A window or a script feeds it before the frame; the "went down / went up" flags
// are true for exactly one frame.
#include <array>
#include <cstdint>

#include "engine/math/math.h"

namespace qd {

enum class Key : uint8_t { Space, Escape, Enter, Left, Right, Up, Down, R, P, Count };

class Input {
 public:
  // Feeding (window events, bots, tests). Positions are pixels from the bottom-left.
  void PointerDown(Vec2 position);
  void PointerUp(Vec2 position);
  void PointerMove(Vec2 position);
  void KeyDown(Key key);
  void KeyUp(Key key);

  // Reading, as the game does.
  [[nodiscard]] bool GetMouseButtonDown(int button) const { return button == 0 && pointerDown_; }
  [[nodiscard]] bool GetMouseButtonUp(int button) const { return button == 0 && pointerUp_; }
  [[nodiscard]] bool GetMouseButton(int button) const { return button == 0 && pointerHeld_; }
  [[nodiscard]] Vec2 mousePosition() const { return pointerPosition_; }
  [[nodiscard]] bool GetKeyDown(Key key) const { return keys_[Index(key)].down; }
  [[nodiscard]] bool GetKeyUp(Key key) const { return keys_[Index(key)].up; }
  [[nodiscard]] bool GetKey(Key key) const { return keys_[Index(key)].held; }

  // Called by the world at the end of every frame: the one-frame flags fall.
  void EndFrame();
  void Clear();

 private:
  struct KeyState {
    bool down = false, up = false, held = false;
  };
  static size_t Index(Key key) { return static_cast<size_t>(key); }

  bool pointerDown_ = false, pointerUp_ = false, pointerHeld_ = false;
  Vec2 pointerPosition_{0, 0};
  std::array<KeyState, static_cast<size_t>(Key::Count)> keys_{};
};

}  // namespace qd
