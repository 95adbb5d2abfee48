#pragma once
// Internal to engine/tween: the pooled tween records and the pool that runs them.
// Nothing outside this folder includes this header.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "engine/core/core_fwd.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace qd::detail {

inline constexpr uint32_t kNoTween = UINT32_MAX;
// Times closer than this (seconds) count as reached, so that float sums of frame deltas
// land on the instant they add up to.
inline constexpr float kTimeEpsilon = 1e-5f;

// ---- what a tween animates ---------------------------------------------------------------

struct FloatTrack {
  std::function<float()> get;
  std::function<void(float)> set;
  float from = 0, to = 0;
};
// Exact at both ends: mixing at 0 gives `from`, at 1 gives `to`.
inline void ApplyFloat(FloatTrack& track, float eased) {
  if (track.set) track.set(track.from * (1 - eased) + track.to * eased);
}
struct Vec3Track {
  std::function<Vec3()> get;
  std::function<void(Vec3)> set;
  Vec3 from{}, to{};
};
struct ColorTrack {
  std::function<Color()> get;
  std::function<void(Color)> set;
  Color from{}, to{};
};
enum class RotationGoal : uint8_t { Local, World, LookAtPoint };
struct RotationTrack {
  Ref<Transform> transform;
  RotationGoal goal = RotationGoal::Local;
  Quat from{1, 0, 0, 0}, to{1, 0, 0, 0};
  Vec3 point{}, up{0, 1, 0};  // look-at only
};
struct PunchTrack {
  Ref<Transform> transform;
  Vec3 punch{};
  Vec3 start{1, 1, 1};
  int vibrato = 10;
  float elasticity = 1;
};
struct ShakeTrack {
  Ref<Transform> transform;
  Quat start{1, 0, 0, 0};
  float strengthDeg = 90, randomnessDeg = 90;
  int vibrato = 10;
  bool fadeOut = true;
  // The segment between two shake points being played, and its ends (rotation vectors,
  // degrees). Points are drawn as the tween reaches them.
  int segment = -1;
  Vec3 from{}, to{}, lastDirection{};
};
struct SequenceTrack {
  // Append places at the sequence's end, its durationSec.
  float lastStartSec = 0;  // where the item added last starts (for Join)
  bool loopBegun = false;  // the current loop has had its first update
};

using Track = std::variant<std::monostate, FloatTrack, Vec3Track, ColorTrack, RotationTrack, PunchTrack,
                           ShakeTrack, SequenceTrack>;

// Takes the start values; false when the animated transform is gone.
[[nodiscard]] bool StartTrack(Track& track);
// Writes the value for eased progress `eased` (0 and 1 give the exact start and end);
// false when the animated transform is gone.
[[nodiscard]] bool ApplyTrack(Track& track, float eased);
// False when the animated transform is gone.
[[nodiscard]] bool TrackAlive(const Track& track);

// ---- one pooled tween or sequence ------------------------------------------------------------

enum class TweenState : uint8_t { Free, Alive, Dead };

// One item of a sequence: a tween placed at a time, or a callback.
struct SequenceStep {
  float atSec = 0;
  float lengthSec = 0;
  uint32_t child = kNoTween;  // the tween placed here; none for a callback
  bool childDone = false;     // the tween reached its last value in the current loop
  std::function<void()> callback;
};

struct TweenRecord {
  uint32_t generation = 1;
  uint32_t slot = 0;  // its place in the pool
  TweenState state = TweenState::Free;
  bool started = false;  // start values taken, delay over
  bool paused = false;
  bool ignoreTimeScale = false;
  bool inSequence = false;       // driven by a sequence, not by itself
  bool busy = false;             // being advanced right now
  bool finishRequested = false;  // Kill(complete) while busy: finish after this update
  Ease ease = Ease::OutQuad;
  LoopType loopType = LoopType::Restart;
  int loops = 1;  // -1 endless
  int completedLoops = 0;
  float delaySec = 0;
  float delayLeftSec = 0;
  float durationSec = 0;  // one loop
  float loopTimeSec = 0;  // into the current loop
  ObjectId target{};      // explicit target; index 0 for none
  std::function<void()> onComplete;
  Track track;
  std::vector<SequenceStep> steps;  // sequences only, in time order
};

// ---- the pool ------------------------------------------------------------------------------

class TweenPool {
 public:
  TweenPool();
  ~TweenPool();
  TweenPool(const TweenPool&) = delete;
  TweenPool& operator=(const TweenPool&) = delete;

  [[nodiscard]] static TweenPool* FromId(uint32_t systemId);
  // The alive record a handle names, or null.
  [[nodiscard]] static TweenRecord* Resolve(TweenId id, TweenPool** pool = nullptr);

  TweenId Create(Track track, float durationSec);
  TweenId CreateSequence();

  void Step(float scaledDeltaSec, float realDeltaSec);
  void Kill(TweenRecord& record, bool complete);
  void PauseAll();
  void KillAll();
  [[nodiscard]] int activeCount() const { return activeRoots_; }
  // Explicit target and animated transform still exist.
  [[nodiscard]] static bool TargetsAlive(const TweenRecord& record);

  // Places `child` into `sequence` at atSec (or at its end, or with the item added last).
  enum class Placement : uint8_t { AtEnd, WithLast, AtTime };
  void Place(TweenRecord& sequence, TweenId child, Placement placement, float atSec);
  void PlaceCallback(TweenRecord& sequence, std::function<void()> callback, Placement placement, float atSec);
  void AppendInterval(TweenRecord& sequence, float intervalSec);

 private:
  static constexpr uint32_t kChunkSize = 256;
  struct Chunk {
    std::array<TweenRecord, kChunkSize> records;
  };

  [[nodiscard]] TweenRecord& At(uint32_t index) { return chunks_[index / kChunkSize]->records[index % kChunkSize]; }
  uint32_t Allocate();
  void Release(uint32_t index);
  void ReleaseSlot(uint32_t index);
  void MarkDead(TweenRecord& record);
  // The walk's own update of a started tween inside its loop (tween_pool.cpp).
  bool AdvanceWithinLoop(TweenRecord& record, float deltaSec);

  // Timing (tween_time.cpp).
  // Linear progress (0..1) at loopTimeSec into loop `loop`, a yoyo's odd loops backwards.
  [[nodiscard]] static float LoopProgress(const TweenRecord& record, int loop, float loopTimeSec) {
    float progress = record.durationSec > 0 ? loopTimeSec / record.durationSec : 1.0f;
    if (record.loopType == LoopType::Yoyo && (loop & 1) != 0) progress = 1 - progress;
    return progress;
  }
  bool Begin(TweenRecord& record);
  bool Advance(TweenRecord& record, float deltaSec);
  bool AdvanceSequence(TweenRecord& record, float deltaSec);
  bool ApplyAt(TweenRecord& record, int loop, float loopTimeSec);
  void Finish(TweenRecord& record);
  void CompleteNow(TweenRecord& record);
  [[nodiscard]] static bool IsLastLoop(const TweenRecord& record);
  [[nodiscard]] static int LastLoop(const TweenRecord& record);
  // Sequences (sequence_play.cpp).
  void PlaySequence(TweenRecord& sequence, float fromSec, float toSec, bool loopStart, bool backward);
  void GotoChild(TweenRecord& child, float localSec);
  void InsertStep(TweenRecord& sequence, SequenceStep step);

  uint32_t systemId_ = 0;
  std::vector<std::unique_ptr<Chunk>> chunks_;
  uint32_t used_ = 0;                  // slots handed out at least once
  std::vector<uint32_t> freeSlots_;
  std::vector<TweenRecord*> running_;   // records that run by themselves, oldest first
  std::vector<TweenRecord*> finished_;  // dropped by this update, freed after its walk
  std::vector<std::vector<SequenceStep>> spareSteps_;  // step storage of freed sequences
  int activeRoots_ = 0;
};

}  // namespace qd::detail
