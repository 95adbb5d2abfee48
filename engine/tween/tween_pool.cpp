// The tween pool: slots, the list of running tweens, kills and the per-frame walk.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/tween/ease_curve.h"
#include "engine/tween/tween_internal.h"

namespace qd::detail {
namespace {

constexpr size_t kStepsAtLeast = 32;   // steps a sequence has room for from the start
constexpr size_t kSpareSequences = 16;  // sequences whose storage is made with the pool

// Every pool ever made, by id - 1; a destroyed pool leaves a null so that handles of a
// world that is gone read as inactive.
std::vector<TweenPool*>& Pools() {
  static std::vector<TweenPool*> pools;
  return pools;
}

}  // namespace

TweenPool::TweenPool() {
  Pools().push_back(this);
  systemId_ = static_cast<uint32_t>(Pools().size());
  running_.reserve(256);
  freeSlots_.reserve(256);
  finished_.reserve(256);
  // Step storage for a few sequences alive at once, made now rather than in play.
  spareSteps_.reserve(kSpareSequences * 4);
  for (size_t i = 0; i < kSpareSequences; ++i) {
    spareSteps_.emplace_back();
    spareSteps_.back().reserve(kStepsAtLeast);
  }
}

TweenPool::~TweenPool() { Pools()[systemId_ - 1] = nullptr; }

TweenPool* TweenPool::FromId(uint32_t systemId) {
  const auto& pools = Pools();
  if (systemId == 0 || systemId > pools.size()) return nullptr;
  return pools[systemId - 1];
}

TweenRecord* TweenPool::Resolve(TweenId id, TweenPool** pool) {
  TweenPool* p = FromId(id.system);
  if (p == nullptr || id.index >= p->used_) return nullptr;
  TweenRecord& r = p->At(id.index);
  if (r.state != TweenState::Alive || r.generation != id.generation) return nullptr;
  if (pool != nullptr) *pool = p;
  return &r;
}

// ---- slots -------------------------------------------------------------------------------------

uint32_t TweenPool::Allocate() {
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    if (used_ == chunks_.size() * kChunkSize) chunks_.push_back(std::make_unique<Chunk>());
    index = used_++;
  }
  TweenRecord& r = At(index);
  uint32_t generation = r.generation;
  r = TweenRecord{};
  r.generation = generation;
  r.slot = index;
  r.state = TweenState::Alive;
  return index;
}

void TweenPool::ReleaseSlot(uint32_t index) {
  TweenRecord& r = At(index);
  r.track = std::monostate{};
  r.onComplete = nullptr;
  r.state = TweenState::Free;
  if (r.steps.capacity() > 0) {
    r.steps.clear();
    spareSteps_.push_back(std::move(r.steps));
    r.steps = {};
  }
  freeSlots_.push_back(index);
}

void TweenPool::Release(uint32_t index) {
  TweenRecord& r = At(index);
  for (const SequenceStep& s : r.steps) {
    if (s.child != kNoTween) ReleaseSlot(s.child);
  }
  ReleaseSlot(index);
}

void TweenPool::MarkDead(TweenRecord& r) {
  if (r.state != TweenState::Alive) return;
  r.state = TweenState::Dead;
  ++r.generation;
  if (!r.inSequence) --activeRoots_;
  for (const SequenceStep& s : r.steps) {
    if (s.child != kNoTween) MarkDead(At(s.child));
  }
}

// ---- making ------------------------------------------------------------------------------------

TweenId TweenPool::Create(Track track, float durationSec) {
  uint32_t index = Allocate();
  TweenRecord& r = At(index);
  r.track = std::move(track);
  r.durationSec = std::max(0.0f, durationSec);
  running_.push_back(&r);
  ++activeRoots_;
  return {systemId_, index, r.generation};
}

TweenId TweenPool::CreateSequence() {
  uint32_t index = Allocate();
  TweenRecord& r = At(index);
  r.track = SequenceTrack{};
  r.ease = Ease::Linear;
  if (r.steps.capacity() == 0 && !spareSteps_.empty()) {
    r.steps = std::move(spareSteps_.back());
    spareSteps_.pop_back();
  }
  // Room for a long sequence at once, so that building one in play does not grow it.
  if (r.steps.capacity() < kStepsAtLeast) r.steps.reserve(kStepsAtLeast);
  running_.push_back(&r);
  ++activeRoots_;
  return {systemId_, index, r.generation};
}

// ---- the frame ----------------------------------------------------------------------------------

// Most updates move a started tween on inside its current loop: done here in place, with
// the same result as Advance. False when the update needs the whole of Advance (a delay,
// a loop's end, a target to check, a sequence). Forced inline: left to itself the compiler
// keeps it out of the walk, which makes a tween's update about a fifth dearer.
[[gnu::always_inline]] inline bool TweenPool::AdvanceWithinLoop(TweenRecord& r, float deltaSec) {
  if (!r.started || r.target.index != 0 || std::holds_alternative<SequenceTrack>(r.track)) return false;
  const float loopTimeSec = r.loopTimeSec + deltaSec;
  if (loopTimeSec + kTimeEpsilon >= r.durationSec) return false;
  r.loopTimeSec = loopTimeSec;
  const float eased = EaseCurve(r.ease, LoopProgress(r, r.completedLoops, loopTimeSec));
  if (auto* floats = std::get_if<FloatTrack>(&r.track)) {
    ApplyFloat(*floats, eased);
  } else if (!ApplyTrack(r.track, eased)) {
    MarkDead(r);  // its transform is gone
  }
  return true;
}

void TweenPool::Step(float scaledDeltaSec, float realDeltaSec) {
  // One walk advances the running tweens and drops the finished ones. Tweens made by
  // callbacks during the walk are appended behind `count`: they wait for the next update.
  // A tween killed during the walk behind the walk's place is dropped on the next one.
  // Slots are freed after the walk, so that no record is reused during it.
  const size_t count = running_.size();
  size_t keep = 0;
  for (size_t i = 0; i < count; ++i) {
    TweenRecord& r = *running_[i];
    if (r.inSequence) continue;  // its sequence owns it now
    if (r.state == TweenState::Alive && !r.paused) {
      const float deltaSec = r.ignoreTimeScale ? realDeltaSec : scaledDeltaSec;
      r.busy = true;
      const bool alive = AdvanceWithinLoop(r, deltaSec) || Advance(r, deltaSec);
      r.busy = false;
      if (r.finishRequested && alive && r.state == TweenState::Alive) CompleteNow(r);
    } else if (r.state == TweenState::Alive) {
      // A paused tween is not stepped, but it still goes with its target.
      if (!TargetsAlive(r)) MarkDead(r);
    }
    if (r.state == TweenState::Alive) {
      running_[keep++] = &r;
    } else {
      finished_.push_back(&r);
    }
  }
  for (size_t i = count; i < running_.size(); ++i) running_[keep++] = running_[i];
  running_.resize(keep);
  for (TweenRecord* r : finished_) Release(r->slot);
  finished_.clear();
}

void TweenPool::Kill(TweenRecord& r, bool complete) {
  if (r.state != TweenState::Alive) return;
  if (!complete) {
    MarkDead(r);
  } else if (r.busy) {
    r.finishRequested = true;
  } else {
    CompleteNow(r);
  }
}

void TweenPool::PauseAll() {
  for (TweenRecord* r : running_) {
    if (r->state == TweenState::Alive && !r->inSequence) r->paused = true;
  }
}

void TweenPool::KillAll() {
  for (TweenRecord* r : running_) {
    if (!r->inSequence) MarkDead(*r);
  }
}

bool TweenPool::TargetsAlive(const TweenRecord& r) {
  return (r.target.index == 0 || IsAlive(r.target)) && TrackAlive(r.track);
}

// ---- building sequences ---------------------------------------------------------------------

void TweenPool::InsertStep(TweenRecord& sequence, SequenceStep step) {
  auto& track = std::get<SequenceTrack>(sequence.track);
  track.lastStartSec = step.atSec;
  sequence.durationSec = std::max(sequence.durationSec, step.atSec + step.lengthSec);
  auto at = std::upper_bound(sequence.steps.begin(), sequence.steps.end(), step.atSec,
                             [](float t, const SequenceStep& s) { return t < s.atSec; });
  sequence.steps.insert(at, std::move(step));
}

namespace {

float PlaceTime(const TweenRecord& sequence, TweenPool::Placement placement, float atSec) {
  switch (placement) {
    case TweenPool::Placement::AtEnd: return sequence.durationSec;
    case TweenPool::Placement::WithLast: return std::get<SequenceTrack>(sequence.track).lastStartSec;
    case TweenPool::Placement::AtTime: return std::max(0.0f, atSec);
  }
  return sequence.durationSec;
}

}  // namespace

void TweenPool::Place(TweenRecord& sequence, TweenId childId, Placement placement, float atSec) {
  TweenRecord* child = childId.system == systemId_ ? Resolve(childId) : nullptr;
  if (child == nullptr) return;
  if (child == &sequence || std::holds_alternative<SequenceTrack>(child->track)) {
    Log::Warning("Tween sequence: a sequence cannot be placed inside a sequence; ignored.");
    return;
  }
  if (child->started || child->inSequence) {
    Log::Warning("Tween sequence: the tween has already started or belongs to a sequence; ignored.");
    return;
  }
  if (child->loops < 0) {
    Log::Warning("Tween sequence: an endless tween plays one loop inside a sequence.");
    child->loops = 1;
  }
  child->inSequence = true;
  child->paused = false;
  --activeRoots_;
  SequenceStep step;
  step.atSec = PlaceTime(sequence, placement, atSec);
  step.lengthSec = child->delaySec + child->durationSec * static_cast<float>(child->loops);
  step.child = childId.index;
  InsertStep(sequence, std::move(step));
}

void TweenPool::PlaceCallback(TweenRecord& sequence, std::function<void()> callback, Placement placement,
                              float atSec) {
  SequenceStep step;
  step.atSec = PlaceTime(sequence, placement, atSec);
  step.callback = std::move(callback);
  InsertStep(sequence, std::move(step));
}

void TweenPool::AppendInterval(TweenRecord& sequence, float intervalSec) {
  sequence.durationSec += std::max(0.0f, intervalSec);
}

}  // namespace qd::detail
