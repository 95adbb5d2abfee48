// The tween handles: each call looks its tween up by slot and generation first, so a
// handle of a finished tween (or of a world that is gone) does nothing.
#include <algorithm>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/tween/tween_internal.h"

namespace qd {
namespace detail {

void SetEase(TweenId id, Ease ease) {
  if (TweenRecord* r = TweenPool::Resolve(id)) r->ease = ease;
}

void SetLoops(TweenId id, int count, LoopType type) {
  TweenRecord* r = TweenPool::Resolve(id);
  if (r == nullptr) return;
  // Place has already worked the loop count into the step's length, so a later change would make
  // the two disagree.
  if (!QD_CHECK(!r->inSequence, "Tween: loops of a tween inside a sequence are fixed when it is added; ignored")) return;
  // Any negative count is stored as -1, and 0 becomes one loop.
  r->loops = count < 0 ? -1 : std::max(1, count);
  r->loopType = type;
}

void SetDelay(TweenId id, float delaySec) {
  TweenRecord* r = TweenPool::Resolve(id);
  // Inside a sequence the delay is already part of the step's length.
  if (r == nullptr || r->started || r->inSequence) return;
  r->delaySec = r->delayLeftSec = std::max(0.0f, delaySec);
}

void SetUpdate(TweenId id, bool ignoreTimeScale) {
  // Selects which of its two deltas Step passes on; a tween inside a sequence is skipped there and
  // follows the sequence's clock.
  if (TweenRecord* r = TweenPool::Resolve(id)) r->ignoreTimeScale = ignoreTimeScale;
}

void SetOnComplete(TweenId id, std::function<void()> callback) {
  if (TweenRecord* r = TweenPool::Resolve(id)) r->onComplete = std::move(callback);
}

void SetTarget(TweenId id, ObjectId target) {
  if (TweenRecord* r = TweenPool::Resolve(id)) r->target = target;
}

// A tween inside a sequence follows its sequence; pause that instead.
void Pause(TweenId id) {
  if (TweenRecord* r = TweenPool::Resolve(id); r != nullptr && !r->inSequence) r->paused = true;
}

void Play(TweenId id) {
  if (TweenRecord* r = TweenPool::Resolve(id); r != nullptr && !r->inSequence) r->paused = false;
}

void Kill(TweenId id, bool complete) {
  TweenPool* pool = nullptr;
  // Without `complete` the handle goes inactive at once. A completing kill made from the tween's
  // own update is only noted, and Step carries it out when that update returns.
  if (TweenRecord* r = TweenPool::Resolve(id, &pool)) pool->Kill(*r, complete);
}

bool IsActive(TweenId id) {
  const TweenRecord* r = TweenPool::Resolve(id);
  // Resolve checks only state and generation; a target may have gone since the last Step, which
  // has yet to mark the tween dead.
  return r != nullptr && TweenPool::TargetsAlive(*r);
}

bool IsPlaying(TweenId id) {
  const TweenRecord* r = TweenPool::Resolve(id);
  return r != nullptr && !r->paused && TweenPool::TargetsAlive(*r);
}

namespace {

// The sequence a handle names while it can still be built, or null.
TweenRecord* BuildableSequence(TweenId id, TweenPool** pool) {
  TweenRecord* r = TweenPool::Resolve(id, pool);
  // InsertStep and PlaceTime read the SequenceTrack with std::get, which throws on any other
  // track.
  if (r == nullptr || !std::holds_alternative<SequenceTrack>(r->track)) return nullptr;
  if (!QD_CHECK(!r->started, "Tween sequence: items cannot be added once the sequence has started; ignored")) return nullptr;
  return r;
}

}  // namespace
}  // namespace detail

using detail::TweenPool;

Sequence& Sequence::Append(const Tween& tween) {
  TweenPool* pool = nullptr;
  // With 2 s built so far, a tween of 3 s with a 1 s delay starts at 2 and takes 4 s, so the
  // duration becomes 6.
  if (auto* r = detail::BuildableSequence(id_, &pool)) pool->Place(*r, tween.id(), TweenPool::Placement::AtEnd, 0);
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  TweenPool* pool = nullptr;
  // Callbacks and inserted items count as the last item too, but an interval does not: Join after
  // AppendInterval still starts with the item before the interval.
  if (auto* r = detail::BuildableSequence(id_, &pool)) pool->Place(*r, tween.id(), TweenPool::Placement::WithLast, 0);
  return *this;
}

Sequence& Sequence::Insert(float atSec, const Tween& tween) {
  TweenPool* pool = nullptr;
  if (auto* r = detail::BuildableSequence(id_, &pool)) pool->Place(*r, tween.id(), TweenPool::Placement::AtTime, atSec);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  TweenPool* pool = nullptr;
  if (auto* r = detail::BuildableSequence(id_, &pool)) {
    // A callback has no length, so the end stays put and the next appended item shares its time.
    pool->PlaceCallback(*r, std::move(callback), TweenPool::Placement::AtEnd, 0);
  }
  return *this;
}

Sequence& Sequence::InsertCallback(float atSec, std::function<void()> callback) {
  TweenPool* pool = nullptr;
  if (auto* r = detail::BuildableSequence(id_, &pool)) {
    // A time past the end lengthens the sequence: a callback at 5 in a 3 s sequence makes it 5 s.
    pool->PlaceCallback(*r, std::move(callback), TweenPool::Placement::AtTime, atSec);
  }
  return *this;
}

Sequence& Sequence::AppendInterval(float intervalSec) {
  TweenPool* pool = nullptr;
  // Adds no step, it only moves the end that later appends start from; a negative interval counts
  // as 0.
  if (auto* r = detail::BuildableSequence(id_, &pool)) pool->AppendInterval(*r, intervalSec);
  return *this;
}

float Sequence::duration() const {
  const detail::TweenRecord* r = TweenPool::Resolve(id_);
  return r != nullptr ? r->durationSec : 0.0f;
}

}  // namespace qd
