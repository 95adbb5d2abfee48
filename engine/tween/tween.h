#pragma once
// Tween handles: what game code keeps of a running tween or sequence.
//
// A handle is a small value (system, slot, generation). Once its tween has completed or
// been killed the handle reads as inactive and every call on it does nothing, so a stale
// handle is always safe to use. Tweens are made by the functions of tweens.h (or the
// members of TweenSystem); they start by themselves at the next tween update of the frame.
#include <cstdint>
#include <functional>

#include "engine/core/object.h"
#include "engine/tween/ease.h"

namespace qd {

enum class LoopType : unsigned char {
  Restart,  // every loop runs from the start value to the end value
  Yoyo,     // every second loop runs back from the end value to the start value
};

namespace detail {
struct TweenId {
  uint32_t system = 0;  // 0: no tween
  uint32_t index = 0;
  uint32_t generation = 0;
};
// What the handles do (tween_handle.cpp).
void SetEase(TweenId id, Ease ease);
void SetLoops(TweenId id, int count, LoopType type);
void SetDelay(TweenId id, float delaySec);
void SetUpdate(TweenId id, bool ignoreTimeScale);
void SetOnComplete(TweenId id, std::function<void()> callback);
void SetTarget(TweenId id, ObjectId target);
void Pause(TweenId id);
void Play(TweenId id);
void Kill(TweenId id, bool complete);
[[nodiscard]] bool IsActive(TweenId id);
[[nodiscard]] bool IsPlaying(TweenId id);
}  // namespace detail

// Options and controls shared by tweens and sequences. The setters return the handle so
// that they chain; on an inactive handle they do nothing.
template <class Self>
class TweenControls {
 public:
  // `count` loops, -1 for endless.
  Self& SetLoops(int count, LoopType type = LoopType::Restart) {
    detail::SetLoops(id_, count, type);
    return self();
  }
  // Seconds (of the tween's own clock, scaled or real) before the first loop starts.
  Self& SetDelay(float delaySec) {
    detail::SetDelay(id_, delaySec);
    return self();
  }
  // true: runs on real time, unaffected by the time scale (default false: scaled time).
  Self& SetUpdate(bool ignoreTimeScale) {
    detail::SetUpdate(id_, ignoreTimeScale);
    return self();
  }
  // Called once, when the last loop ends (not when the tween is killed without completing).
  Self& OnComplete(std::function<void()> callback) {
    detail::SetOnComplete(id_, std::move(callback));
    return self();
  }
  // The tween is killed, without touching anything, as soon as this object is gone.
  Self& SetTarget(ObjectId target) {
    detail::SetTarget(id_, target);
    return self();
  }
  Self& SetTarget(const Object& target) { return SetTarget(target.id()); }
  template <class T>
  Self& SetTarget(const Ref<T>& target) {
    return SetTarget(target.id());
  }

  void Pause() { detail::Pause(id_); }
  void Play() { detail::Play(id_); }
  // Stops the tween for good. With `complete` it first jumps to its end value and calls
  // its completion callback.
  void Kill(bool complete = false) { detail::Kill(id_, complete); }
  // Not yet completed nor killed, and its target still exists.
  [[nodiscard]] bool IsActive() const { return detail::IsActive(id_); }
  // Active and not paused.
  [[nodiscard]] bool IsPlaying() const { return detail::IsPlaying(id_); }
  [[nodiscard]] detail::TweenId id() const { return id_; }

 protected:
  TweenControls() = default;
  explicit TweenControls(detail::TweenId id) : id_(id) {}
  detail::TweenId id_;

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

// One animated value.
class Tween : public TweenControls<Tween> {
 public:
  Tween() = default;
  explicit Tween(detail::TweenId id) : TweenControls(id) {}

  // Default Ease::OutQuad.
  Tween& SetEase(Ease ease) {
    detail::SetEase(id_, ease);
    return *this;
  }
};

// A chain of tweens, callbacks and intervals on one clock that runs linearly.
//
// A sequence is built before its first update: additions after it has started are
// refused. A tween added to a sequence no longer runs by itself; its options (ease,
// loops, delay) must be set before it is added, an endless tween plays one loop here,
// Pause and Play on it do nothing, and its handle stays active until the sequence ends
// (or it is killed). A tween's start value is read when the sequence reaches it. A yoyo
// loop played backwards runs the callbacks again, in reverse order.
class Sequence : public TweenControls<Sequence> {
 public:
  Sequence() = default;
  explicit Sequence(detail::TweenId id) : TweenControls(id) {}

  // At the end of the sequence.
  Sequence& Append(const Tween& tween);
  // At the same time as the item added last.
  Sequence& Join(const Tween& tween);
  // At `atSec` seconds into the sequence.
  Sequence& Insert(float atSec, const Tween& tween);
  // At the end of the sequence. Callbacks added with no interval between them run in the
  // same update, in the order added.
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atSec, std::function<void()> callback);
  Sequence& AppendInterval(float intervalSec);
  // Seconds of one loop, 0 for an inactive sequence.
  [[nodiscard]] float duration() const;
};

}  // namespace qd
