#include "app/autoplay_bot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/consent_dialog_screen.h"
#include "engine/services/interstitial_screen.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/enemies/EnemyScript.h"
#include "game/flow/GameMgr.h"
#include "game/flow/SectionData.h"
#include "game/player/PlayerCtrl.h"

namespace qd::app {

namespace {

constexpr float kRayLength = 50;         // as far as the weapon's marking ray reaches
constexpr float kSweepStepDeg = 0.25f;   // resolution of the up-and-down prediction
constexpr float kReachStepDeg = 2;       // resolution of the "anyone to shoot?" scan
constexpr int kStillFramesAtRest = 3;    // weapon yaw unchanged this long: it is at rest
constexpr int kReachCheckEvery = 6;      // frames between scans while waiting
constexpr int kRetryAfterIgnoredTap = 15;
constexpr double kHoldForMarkSec = 1.0;  // scaled seconds the last press waits for its crosshair
constexpr float kPathMarginDeg = 1.5f;  // how far the sweep's path may drift sideways
constexpr float kLookAheadStepDeg = 0.25f;
constexpr int kLookAheadSteps = 4;      // how far ahead of the open mark the bot watches
constexpr int kConsentLookEvery = 30;  // frames between looks for the privacy question
constexpr int kArrivalScanEvery = 10;   // frames between looks at which enemies are in view
constexpr double kStandsUpAgainSec = 3.3;  // scaled seconds: enemies stand up 3 s after they appear
constexpr Vec2 kTapPoint{360, 640};      // one-touch game: where the finger lands is not read

constexpr int kMaxScanSteps = 720;      // no scan takes more steps, whatever the content's angles

float Signed(float degrees) { return std::isfinite(degrees) ? SignedDegrees(degrees) : 0; }

// Where the up-and-down sweep from `from` turns back: the weapon turns to maxRotateX by the
// shortest way, so never more than half a turn, however large the angle is written.
float PitchEnd(float from, float maxRotateX) { return from + Signed(maxRotateX - from); }

// Steps of about `step` degrees across `span` (at most kMaxScanSteps; coarser beyond).
float StepAcross(float span, float step, int& steps) {
  const float count = std::floor(std::abs(span) / step);
  if (!(count <= static_cast<float>(kMaxScanSteps))) {
    steps = std::isfinite(span) ? kMaxScanSteps : 0;
    return steps == 0 ? 0 : span / static_cast<float>(kMaxScanSteps);
  }
  steps = static_cast<int>(count);
  return span >= 0 ? step : -step;
}

}  // namespace

AutoplayBot::AutoplayBot(World& world, AutoplaySettings settings)
    : world_(world),
      settings_(settings),
      rng_(settings.seed),
      hand_(world, settings.reactionMs, settings.jitterMs, settings.seed ^ 0x9e3779b97f4a7c15ull) {
  marked_.reserve(4);
}

PlayerCtrl* AutoplayBot::FindPlayer() {
  if (PlayerCtrl* p = player_.Get(); p != nullptr && p->isActiveAndEnabled()) return p;
  player_ = world_.FindObjectOfType<PlayerCtrl>();
  return player_.Get();
}

bool AutoplayBot::ReadAim(const PlayerCtrl& player, Aim& aim) const {
  const Transform* pivot = player.weapon.Get();
  if (pivot == nullptr || pivot->childCount() == 0) return false;
  aim.origin = pivot->position();
  aim.parentRotation = pivot->parent() != nullptr ? pivot->parent()->rotation() : Quat{1, 0, 0, 0};
  aim.childRotation = pivot->GetChild(0).localRotation();
  aim.barrelForward = pivot->GetChild(0).forward();
  const Vec3 e = pivot->localEulerAngles();
  aim.euler = Vec3{Signed(e.x), Signed(e.y), e.z};
  return true;
}

Vec3 AutoplayBot::Direction(const Aim& aim, float pitch, float yaw) const {
  const Quat pivot = EulerToQuat(Vec3{pitch, yaw, aim.euler.z});
  return aim.parentRotation * pivot * aim.childRotation * vec3::forward;
}

AutoplayBot::Seen AutoplayBot::LookAlong(const PlayerCtrl& player, Vec3 origin, Vec3 direction) const {
  RaycastHit hit;
  if (!Physics::Raycast(origin, direction, hit, kRayLength, player.layerMask) || hit.transform == nullptr) return {};
  const GameObject& object = hit.transform->gameObject();
  const bool bombPart = object.CompareTag("Bomb");
  if (!bombPart && !object.CompareTag("Target")) return {};
  // A markable part: it takes the mark whether or not shooting it helps.
  Seen seen{Look::Dead, hit.transform};
  const EnemyScript* owner = object.GetComponentInParent<EnemyScript>();
  if (owner == nullptr) return seen;
  // Only what stands in the section where the runner stopped is worth a shot: a kill
  // counts for that section, wherever the enemy stood.
  const bool bomb = bombPart || owner->CompareTag("Bomb");
  // A bomb that has gone off lies in loose pieces; an enemy that is down lies as a ragdoll.
  const bool bombWhole = bomb && hit.rigidbody != nullptr && hit.rigidbody->isKinematic;
  const bool standing = owner->IsRagDoll && !owner->aimed;
  if (!bombWhole && !standing) return seen;
  const SectionData* section = GameMgr::CurrentSectionData.Get();
  if (section == nullptr || owner->transform().parent() != &section->transform()) {
    seen.look = Look::Unwanted;
    return seen;
  }
  seen.look = standing && JustArrived(*owner) ? Look::Unwanted : Look::Live;
  return seen;
}

bool AutoplayBot::StandingEnemyInReach(const PlayerCtrl& player, const Aim& aim) const {
  const float sweepEnd = PitchEnd(aim.euler.x, player.maxRotateX);
  const float pitchEnd = std::max(aim.euler.x, sweepEnd);
  const float pitchBegin = std::min(aim.euler.x, sweepEnd);
  // The sideways sweep covers at most a whole turn.
  const double yawSpan = std::min(360.0, static_cast<double>(player.maxRotateY) - static_cast<double>(player.minRotateY));
  if (!(yawSpan >= 0)) return false;
  int yawSteps = 0;
  int pitchSteps = 0;
  const float yawStep = StepAcross(static_cast<float>(yawSpan) + 0.01f, kReachStepDeg, yawSteps);
  const float pitchStep = StepAcross(pitchEnd - pitchBegin + 0.01f, kReachStepDeg, pitchSteps);
  const float yawBegin = Signed(player.minRotateY);
  for (int i = 0; i <= yawSteps; ++i) {
    const float yaw = yawBegin + yawStep * static_cast<float>(i);
    for (int j = 0; j <= pitchSteps; ++j) {
      const float pitch = pitchBegin + pitchStep * static_cast<float>(j);
      const Seen seen = LookAlong(player, aim.origin, Direction(aim, pitch, yaw));
      if (seen.look != Look::Live) continue;
      const EnemyScript* owner = seen.part->gameObject().GetComponentInParent<EnemyScript>();
      if (owner != nullptr && owner->IsRagDoll) return true;  // bombs alone are no reason to aim
    }
  }
  return false;
}

bool AutoplayBot::LiveAcrossSidewaysSweep(const PlayerCtrl& player, const Aim& aim) const {
  const double yawSpan = std::min(360.0, static_cast<double>(player.maxRotateY) - static_cast<double>(player.minRotateY));
  if (!(yawSpan >= 0)) return false;
  int steps = 0;
  const float step = StepAcross(static_cast<float>(yawSpan) + 0.01f, kReachStepDeg, steps);
  const float yawBegin = Signed(player.minRotateY);
  for (int i = 0; i <= steps; ++i) {
    const Vec3 dir = Direction(aim, aim.euler.x, yawBegin + step * static_cast<float>(i));
    if (LookAlong(player, aim.origin, dir).look == Look::Live) return true;
  }
  return false;
}

AutoplayBot::Seen AutoplayBot::AlongVerticalSweep(const PlayerCtrl& player, const Aim& aim, Ahead what,
                                                  float yawOffset) const {
  // The sweep goes from the weapon's pitch now to maxRotateX and back to where it began.
  const bool goingBack = SweepGoingBack(player, aim);
  const float from = aim.euler.x;
  const float to = goingBack ? sweepStartPitch_ : PitchEnd(from, player.maxRotateX);
  int steps = 0;
  const float step = StepAcross(to - from, kSweepStepDeg, steps);
  ++steps;
  for (int i = what == Ahead::FirstMarkable || what == Ahead::FirstLive ? 0 : 1; i <= steps; ++i) {
    const float pitch = i == steps ? to : from + step * static_cast<float>(i);
    const Seen seen = LookAlong(player, aim.origin, Direction(aim, pitch, aim.euler.y + yawOffset));
    if (what == Ahead::FirstMarkable && seen.look != Look::Nothing) return seen;
    if (what == Ahead::FirstLive && seen.look == Look::Live) return seen;
    if (what == Ahead::SecondMark && seen.look == Look::Live && WorthSecondMark(*seen.part)) return seen;
  }
  return {};
}

bool AutoplayBot::SweepGoingBack(const PlayerCtrl& player, const Aim& aim) const {
  if (phase_ != Phase::Marking && phase_ != Phase::Releasing) return false;
  const float moved = aim.euler.x - lastPitch_;
  const float outward = PitchEnd(sweepStartPitch_, player.maxRotateX) - sweepStartPitch_;
  return moved * outward < -1e-6f;
}

bool AutoplayBot::UnwantedJustAhead(const PlayerCtrl& player, const Aim& aim) const {
  const bool goingBack = SweepGoingBack(player, aim);
  const float toward = goingBack ? sweepStartPitch_ : PitchEnd(aim.euler.x, player.maxRotateX);
  const float step = toward >= aim.euler.x ? kLookAheadStepDeg : -kLookAheadStepDeg;
  for (int i = 1; i <= kLookAheadSteps; ++i) {
    const float pitch = aim.euler.x + step * static_cast<float>(i);
    if ((step > 0 && pitch > toward) || (step < 0 && pitch < toward)) break;
    const Look look = LookAlong(player, aim.origin, Direction(aim, pitch, aim.euler.y)).look;
    if (look != Look::Nothing) return look == Look::Unwanted;
  }
  return false;
}

bool AutoplayBot::SafeToFreezeSideways(const PlayerCtrl& player, const Aim& aim) const {
  // The body still turning into its aim would bend the sweep's path.
  if (parentStillFrames_ < kStillFramesAtRest) return false;
  // The second press's mark goes to the first markable part the up-and-down sweep meets. Cover
  // in front (a crate, a body that is down) only uses that mark up: a standing part further
  // along the sweep (a head above the crate) still takes the third press's.
  const Look first = AlongVerticalSweep(player, aim, Ahead::FirstMarkable).look;
  if (first == Look::Nothing || first == Look::Unwanted) return false;
  if (first != Look::Live && AlongVerticalSweep(player, aim, Ahead::FirstLive).look != Look::Live) return false;
  // A little to either side the path must not meet a part that must not be marked first.
  for (const float offset : {-kPathMarginDeg, kPathMarginDeg}) {
    if (AlongVerticalSweep(player, aim, Ahead::FirstMarkable, offset).look == Look::Unwanted) return false;
  }
  return true;
}

bool AutoplayBot::ClearAround(const PlayerCtrl& player, const Aim& aim) const {
  for (float dp = -2; dp <= 2; dp += 2) {
    for (float dy = -2; dy <= 2; dy += 2) {
      const Vec3 dir = Direction(aim, aim.euler.x + dp, aim.euler.y + dy);
      if (LookAlong(player, aim.origin, dir).look != Look::Nothing) return false;
    }
  }
  return true;
}

bool AutoplayBot::WorthSecondMark(const Transform& part) const {
  const EnemyScript* owner = part.gameObject().GetComponentInParent<EnemyScript>();
  int onSameOwner = 0;
  for (const Ref<Transform>& ref : marked_) {
    const Transform* done = ref.Get();
    if (done == &part) return false;
    if (done != nullptr && done->gameObject().GetComponentInParent<EnemyScript>() == owner) ++onSameOwner;
  }
  // A second part of the same enemy only helps when it can take another hit; a bomb goes
  // off at the first.
  return onSameOwner == 0 || (owner != nullptr && owner->IsRagDoll && owner->Lives > onSameOwner);
}

void AutoplayBot::NoteArrivals() {
  if (--arrivalScanIn_ > 0) return;
  arrivalScanIn_ = kArrivalScanEvery;
  const double now = world_.time().time;
  for (Arrival& a : arrivals_) a.present = false;
  scan_.clear();
  world_.FindObjectsOfType(scan_);  // active and enabled only
  for (EnemyScript* enemy : scan_) {
    auto known = std::find_if(arrivals_.begin(), arrivals_.end(), [enemy](const Arrival& a) { return a.enemy == enemy; });
    if (known != arrivals_.end()) {
      known->present = true;
    } else {
      arrivals_.push_back(Arrival{enemy, now, true});
    }
  }
  // One that went out of view starts again when it comes back.
  std::erase_if(arrivals_, [](const Arrival& a) { return !a.present || !a.enemy; });
}

bool AutoplayBot::JustArrived(const EnemyScript& enemy) const {
  for (const Arrival& a : arrivals_) {
    if (a.enemy == &enemy) return world_.time().time - a.since < kStandsUpAgainSec;
  }
  return true;  // not seen yet
}

void AutoplayBot::TrackArmedMark(const Seen& now) {
  if (!markArmed_ || now.look == Look::Nothing) return;
  markArmed_ = false;  // any markable part under the ray uses the mark up
  if (now.look != Look::Live) return;
  for (const Ref<Transform>& ref : marked_) {
    if (ref.Get() == now.part) return;
  }
  marked_.emplace_back(now.part);
}

int AutoplayBot::CrosshairCount(const PlayerCtrl& player) const {
  // Crosshair icons are pooled: the ones on the screen are the active ones.
  const Transform* canvas = player.canvas.Get();
  if (canvas == nullptr) return 0;
  int shown = 0;
  for (int i = 0; i < canvas->childCount(); ++i) shown += canvas->GetChild(i).gameObject().activeSelf() ? 1 : 0;
  return shown;
}

void AutoplayBot::Reconcile(const PlayerCtrl& player) {
  // The crosshairs on the screen are the truth: a part the bot took for marked without one
  // did not take the mark, which is then still open.
  const size_t shown = static_cast<size_t>(CrosshairCount(player));
  while (marked_.size() > shown) {
    marked_.pop_back();
    markArmed_ = true;
  }
}

void AutoplayBot::Tap(Vec2 at) {
  hand_.Press(at);
  tapPoint_ = at;
  releasePending_ = true;
}

bool AutoplayBot::AnswerConsent() {
  // The privacy question comes before any play: agree, as most players do.
  if (!consent_ && --consentLookIn_ <= 0) {
    consentLookIn_ = kConsentLookEvery;  // a look through the whole scene: not every frame
    consent_ = world_.FindObjectOfType<ConsentDialogScreen>();
  }
  const ConsentDialogScreen* screen = consent_.Get();
  if (screen == nullptr || !screen->isOpen()) return false;
  const Button* accept = screen->button("accept");
  if (accept == nullptr || !accept->acceptsPresses()) return false;
  const RectTransform* rect = accept->GetComponent<RectTransform>();
  if (rect == nullptr) return false;
  Tap(rect->screenRect().center());
  return true;
}

bool AutoplayBot::CloseAdvertisement() {
  // An advertisement holds the game until its X is pressed, as a player would.
  if (!advert_ && --advertLookIn_ <= 0) {
    advertLookIn_ = kConsentLookEvery;
    advert_ = world_.FindObjectOfType<InterstitialScreen>();
  }
  const InterstitialScreen* screen = advert_.Get();
  if (screen == nullptr || !screen->isOpen()) return false;
  const Button* close = screen->closeButton();
  if (close == nullptr || !close->acceptsPresses()) return false;
  const RectTransform* rect = close->GetComponent<RectTransform>();
  if (rect == nullptr) return false;
  Tap(rect->screenRect().center());
  return true;
}

bool AutoplayBot::CloseScreenInTheWay() {
  // A screen over the game (the reward panel, say) is closed with its CLOSE button.
  if (--screenLookIn_ > 0) return false;
  screenLookIn_ = kConsentLookEvery;
  buttons_.clear();
  world_.FindObjectsOfType<Button>(buttons_);
  for (const Button* b : buttons_) {
    const Text* label = b->GetComponentInChildren<Text>();
    const RectTransform* rect = b->GetComponent<RectTransform>();
    if (label == nullptr || label->text != "CLOSE" || rect == nullptr || !b->acceptsPresses()) continue;
    Tap(rect->screenRect().center());
    return true;
  }
  return false;
}

void AutoplayBot::Enter(Phase phase) {
  phase_ = phase;
  phaseStart_ = world_.time().time;
}

void AutoplayBot::BeforeFrame() {
  // Every tap is a press in one frame and the release in the next.
  const bool releasedNow = releasePending_;
  if (releasePending_) {
    hand_.Release(tapPoint_);
    releasePending_ = false;
  }
  // A slow hand: nothing new is decided before the last decision has reached the game.
  if (hand_.Deliver()) return;
  if (!releasedNow && phase_ == Phase::Idle && (AnswerConsent() || CloseAdvertisement() || CloseScreenInTheWay())) {
    return;
  }
  NoteArrivals();
  PlayerCtrl* player = FindPlayer();
  Aim aim;
  if (player == nullptr || !ReadAim(*player, aim)) return;
  parentStillFrames_ = std::abs(glm::dot(aim.parentRotation, lastParent_)) > 0.999999f ? parentStillFrames_ + 1 : 0;
  lastParent_ = aim.parentRotation;
  const double elapsed = world_.time().time - phaseStart_;
  const Seen now = LookAlong(*player, aim.origin, aim.barrelForward);

  // Where the weapon's pitch was a frame ago tells which way the up-and-down sweep goes.
  struct PitchKeeper {
    float& last;
    float now;
    ~PitchKeeper() { last = now; }
  } keepPitch{lastPitch_, aim.euler.x};

  switch (phase_) {
    case Phase::Idle: {
      const bool still = std::abs(aim.euler.y - lastYaw_) < 0.01f;
      lastYaw_ = aim.euler.y;
      stillFrames_ = still ? stillFrames_ + 1 : 0;
      if (releasedNow || player->moveSpeed > 0 || player->aiming || player->deadeye) return;
      if (stillFrames_ < kStillFramesAtRest || --idleCheckIn_ > 0) return;
      idleCheckIn_ = kReachCheckEvery;
      if (!StandingEnemyInReach(*player, aim)) return;
      missThisCycle_ = std::bernoulli_distribution(std::clamp(settings_.missRate, 0.0, 1.0))(rng_);
      marked_.clear();
      markArmed_ = false;
      Tap(kTapPoint);
      Enter(Phase::Starting);
      return;
    }
    case Phase::Starting:
      if (player->aiming) {
        ++cycles_;
        if (missThisCycle_) ++missesPlanned_;
        restLooked_ = false;
        Enter(Phase::Sweeping);
      } else {
        idleCheckIn_ = kRetryAfterIgnoredTap;  // the tap was not taken (running, down, shooting)
        Enter(Phase::Idle);
      }
      return;
    case Phase::Sweeping: {
      if (releasedNow) return;
      // Two sideways sweeps with no chance: freeze wherever the weapon is.
      const bool tooLong = elapsed > 4.0 * static_cast<double>(player->rotSpeed) + 1.0;
      bool freeze = tooLong;
      if (missThisCycle_) {
        freeze = freeze || ClearAround(*player, aim);
      } else {
        // Best: a standing part under the ray right now takes the mark in this very frame. Only
        // when a whole sideways sweep brought none, trust the up-and-down sweep to bring one.
        // Nor is there any point in waiting when no such part stands across the sweep at this
        // pitch (all behind cover, say).
        if (!restLooked_ && parentStillFrames_ >= kStillFramesAtRest) {
          restLooked_ = true;
          liveAtRest_ = LiveAcrossSidewaysSweep(*player, aim);
        }
        const bool oneSweepDone = elapsed > 2.0 * static_cast<double>(player->rotSpeed) + 0.2;
        const bool trustUpAndDown = oneSweepDone || (restLooked_ && !liveAtRest_);
        freeze = freeze || now.look == Look::Live || (trustUpAndDown && SafeToFreezeSideways(*player, aim));
      }
      if (!freeze || now.look == Look::Unwanted) return;
      Tap(kTapPoint);
      sweepStartPitch_ = aim.euler.x;
      markArmed_ = true;
      TrackArmedMark(now);  // this frame's ray is cast with the pose seen now
      Enter(Phase::Marking);
      return;
    }
    case Phase::Marking: {
      Reconcile(*player);
      TrackArmedMark(now);
      if (releasedNow) return;
      // One full up-and-down period (with its start delay) and a little more.
      const double period = 0.5 + 3.0 * static_cast<double>(player->rotSpeed);
      bool fire = false;
      if (missThisCycle_) {
        fire = true;  // the sweeps stand still for a while yet: nothing comes under the ray
      } else if (marked_.empty()) {
        // A part that must not be marked about to come under the open mark (an enemy far
        // behind that swayed into the path): freeze the sweep short of it. That misses, and
        // a miss costs a life, but the level can still be won afterwards.
        fire = now.look == Look::Live || elapsed > 2 * period ||
               (markArmed_ && now.look == Look::Nothing && UnwantedJustAhead(*player, aim));
      } else {
        // A second part: take it when it is under the ray; fire at once when the sweep is not
        // going to bring one.
        fire = (now.look == Look::Live && WorthSecondMark(*now.part)) || AlongVerticalSweep(*player, aim, Ahead::SecondMark).look == Look::Nothing ||
               elapsed > period;
      }
      // An armed mark takes whatever markable part is under the ray.
      if (!fire || now.look == Look::Unwanted) return;
      // The third press: held until its crosshair shows, then let go. With the first mark
      // used up on cover, its crosshair is on the screen already: wait for one more.
      crosshairsAtPress_ = marked_.empty() ? CrosshairCount(*player) : 0;
      hand_.Press(kTapPoint);
      markArmed_ = true;
      TrackArmedMark(now);
      Enter(Phase::Releasing);
      return;
    }
    case Phase::Releasing: {
      Reconcile(*player);
      const bool shown = CrosshairCount(*player) > crosshairsAtPress_;
      if (missThisCycle_ || shown || elapsed > kHoldForMarkSec) {
        if (!missThisCycle_ && !shown) ++firedUnmarked_;
        hand_.Release(kTapPoint);
        Enter(Phase::Shooting);
        return;
      }
      TrackArmedMark(now);
      return;
    }
    case Phase::Shooting:
      if (!player->aiming && !player->deadeye) {
        stillFrames_ = 0;
        Enter(Phase::Idle);
      }
      return;
  }
}

}  // namespace qd::app
