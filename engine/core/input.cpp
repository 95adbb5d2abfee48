#include "engine/core/input.h"

namespace qd {

void Input::PointerDown(Vec2 position) {
  pointerPosition_ = position;
  if (!pointerHeld_) pointerDown_ = true;
  pointerHeld_ = true;
}

void Input::PointerUp(Vec2 position) {
  pointerPosition_ = position;
  if (pointerHeld_) pointerUp_ = true;
  pointerHeld_ = false;
}

void Input::PointerMove(Vec2 position) { pointerPosition_ = position; }

void Input::KeyDown(Key key) {
  KeyState& k = keys_[Index(key)];
  if (!k.held) k.down = true;
  k.held = true;
}

void Input::KeyUp(Key key) {
  KeyState& k = keys_[Index(key)];
  if (k.held) k.up = true;
  k.held = false;
}

void Input::EndFrame() {
  pointerDown_ = pointerUp_ = false;
  for (KeyState& k : keys_) k.down = k.up = false;
}

void Input::Clear() { *this = Input{}; }

}  // namespace qd
