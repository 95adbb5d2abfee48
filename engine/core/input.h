#pragma once
// Input state for one frame: the primary pointer (left mouse button or first touch) and
// keys. A window or a script feeds it before the frame; the "went down / went up" flags
// are true for exactly one frame.
//
// A press belongs to one owner. When it goes down on a screen widget (a button, a toggle,
// an advertisement, a dialog), the interface claims it at the input stage of the frame,
// before any component's frame step, and keeps it down to its release: the game's readers
// (GetMouseButtonDown / Up / GetMouseButton) then see nothing of that press. The widgets
// themselves read the raw pointer (pointerWentDown() and the rest).
#include <array>
#include <cstdint>

#include "engine/math/vec2.h"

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
  // The game's window came back after it was hidden (minimised, its browser tab in the
  // background): returnedFromBackground() is true for this frame.
  void ReturnedFromBackground() { returned_ = true; }

  // Reading, as the game does: only presses that no widget claimed.
  [[nodiscard]] bool GetMouseButtonDown(int button) const { return button == 0 && pointerDown_ && !claimed_; }
  [[nodiscard]] bool GetMouseButtonUp(int button) const { return button == 0 && pointerUp_ && !claimed_; }
  [[nodiscard]] bool GetMouseButton(int button) const { return button == 0 && pointerHeld_ && !claimed_; }
  [[nodiscard]] Vec2 mousePosition() const { return pointerPosition_; }
  [[nodiscard]] bool GetKeyDown(Key key) const { return keys_[Index(key)].down; }
  [[nodiscard]] bool GetKeyUp(Key key) const { return keys_[Index(key)].up; }
  [[nodiscard]] bool GetKey(Key key) const { return keys_[Index(key)].held; }
  [[nodiscard]] bool returnedFromBackground() const { return returned_; }

  // ---- ownership (the interface's side) ----------------------------------------------
  // Takes the current press (one that is down, or went down or up in this frame) away
  // from the game until it has been released.
  void ClaimPointer();
  [[nodiscard]] bool pointerClaimed() const { return claimed_; }
  // The raw pointer, whoever owns the press.
  [[nodiscard]] bool pointerWentDown() const { return pointerDown_; }
  [[nodiscard]] bool pointerWentUp() const { return pointerUp_; }
  [[nodiscard]] bool pointerHeld() const { return pointerHeld_; }
  // Where the pointer was when the previous frame ended (before this frame's moves).
  [[nodiscard]] Vec2 previousPointerPosition() const { return previousPosition_; }

  // Called by the world at the end of every frame: the one-frame flags fall, and a claim
  // ends with its press.
  void EndFrame();
  void Clear();

 private:
  struct KeyState {
    bool down = false, up = false, held = false;
  };
  static size_t Index(Key key) { return static_cast<size_t>(key); }

  bool pointerDown_ = false, pointerUp_ = false, pointerHeld_ = false;
  bool claimed_ = false;
  bool returned_ = false;
  Vec2 pointerPosition_{0, 0};
  Vec2 previousPosition_{0, 0};
  std::array<KeyState, static_cast<size_t>(Key::Count)> keys_{};
};

}  // namespace qd
