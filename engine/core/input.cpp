/*
 * Turns pointer and key events into held states plus one-frame down and up flags, which gather
 * until EndFrame lowers them.
 */
#include "engine/core/input.h"

namespace qd {

void Input::PointerDown(Vec2 position) {
  pointerPosition_ = position;
  if (!pointerHeld_) {
    pointerDown_ = true;
    claimed_ = false;  // a new press: its owner is settled at the next input stage
  }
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
  // Repeated KeyDown calls for a held key raise no second down flag.
  if (!k.held) k.down = true;
  k.held = true;
}

void Input::KeyUp(Key key) {
  KeyState& k = keys_[Index(key)];
  if (k.held) k.up = true;
  k.held = false;
}

void Input::ClaimPointer() {
  if (pointerHeld_ || pointerDown_ || pointerUp_) claimed_ = true;
}

void Input::EndFrame() {
  // A claim outlasts the release itself, so pointerUp_ stays hidden from GetMouseButtonUp until
  // this frame ends.
  if (!pointerHeld_) claimed_ = false;
  pointerDown_ = pointerUp_ = false;
  returned_ = false;
  previousPosition_ = pointerPosition_;
  for (KeyState& k : keys_) k.down = k.up = false;
}

void Input::Clear() { *this = Input{}; }

}  // namespace qd
