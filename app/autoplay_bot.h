#pragma once
// A bot that plays the game through the pointer alone, as a player would. Before every
// frame it looks at the scene (the weapon's pose, ray casts along its aim, which parts
// stand) and taps: one tap starts the aim, the next freezes the sideways sweep when the
// up-and-down sweep is going to cross a standing enemy, the third freezes that sweep on a
// second part (or when none comes), and the release fires. It never calls into the game
// and writes nothing but the world's input; what it reads is what a player sees: where
// the weapon points, whether the aim is on, who stands and who is down, where the runner
// stopped, and the crosshairs on the screen.
//
// Where the game asks for privacy consent first (the Loading scene), it taps "accept"; an
// advertisement on the screen it closes with its X, and a screen over the game with its
// CLOSE button.
//
// It can be as slow as a person: with a reaction time and a timing error its presses reach
// the game later than it decided on them (BotHand), and it waits for them to land.
//
// It can miss on purpose: each aim cycle is a miss with probability `missRate`, drawn
// from its own generator so that the game's random sequence stays as it is.
#include <cstdint>
#include <random>
#include <vector>

#include "app/bot_hand.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace qd {
class Button;
class ConsentDialogScreen;
class InterstitialScreen;
class EnemyScript;
class PlayerCtrl;
class Transform;
class World;
}  // namespace qd

namespace qd::app {

struct AutoplaySettings {
  double missRate = 0;  // 0 to 1: the share of aim cycles missed on purpose
  uint64_t seed = 1;    // the bot's own generator (misses, timing errors)
  double reactionMs = 0;  // how long its presses take to reach the game (BotHand)
  double jitterMs = 0;    // the spread of that time from press to press
};

class AutoplayBot {
 public:
  enum class Phase {
    Idle,         // waiting for the runner to stand before standing enemies
    Starting,     // first tap sent; waiting for the aim to show
    Sweeping,     // sideways sweep; waiting for the moment to freeze it
    Marking,      // up-and-down sweep; waiting for a (second) part under the ray
    Releasing,    // third press held until its crosshair shows; the release fires
    Shooting,     // the shots play; waiting for the aim to end
  };

  AutoplayBot(World& world, AutoplaySettings settings);

  // Reads the scene and feeds this frame's input. Call once before every World::Tick.
  void BeforeFrame();

  [[nodiscard]] Phase phase() const { return phase_; }
  [[nodiscard]] int cyclesStarted() const { return cycles_; }
  [[nodiscard]] int missesPlanned() const { return missesPlanned_; }
  // Cycles it meant to hit but fired with nothing marked (it ran out of patience).
  [[nodiscard]] int firedUnmarked() const { return firedUnmarked_; }
  // Parts the bot saw marked in the current cycle (its own reckoning of the crosshairs).
  [[nodiscard]] int marksThisCycle() const { return static_cast<int>(marked_.size()); }

 private:
  struct Aim {
    Vec3 origin;
    Quat parentRotation;  // world rotation of the weapon pivot's parent
    Quat childRotation;   // local rotation of the pivot's aiming child
    Vec3 euler;           // pivot's local Euler angles, pitch and yaw in (-180, 180]
    Vec3 barrelForward;   // where the weapon's ray goes now
  };
  // What the nearest hit along a ray is: nothing markable; a part worth a shot; a part the
  // game would not mark or that would waste the shot; a standing part the game would mark
  // but that must not be shot now: of another section (the kill would count for this one)
  // or come into view less than 3 s ago (it would stand up again).
  enum class Look { Nothing, Live, Dead, Unwanted };
  struct Seen {
    Look look = Look::Nothing;
    Transform* part = nullptr;
  };

  PlayerCtrl* FindPlayer();
  bool ReadAim(const PlayerCtrl& player, Aim& aim) const;
  [[nodiscard]] Vec3 Direction(const Aim& aim, float pitch, float yaw) const;
  [[nodiscard]] Seen LookAlong(const PlayerCtrl& player, Vec3 origin, Vec3 direction) const;
  [[nodiscard]] bool StandingEnemyInReach(const PlayerCtrl& player, const Aim& aim) const;
  enum class Ahead {
    FirstMarkable,  // the first markable part the sweep will cross, from where it is now
    SecondMark,     // the first standing part worth a second mark, after where it is now
    FirstLive,      // the first part worth a shot the sweep will cross, from where it is now
  };
  [[nodiscard]] Seen AlongVerticalSweep(const PlayerCtrl& player, const Aim& aim, Ahead what, float yawOffset = 0) const;
  // Whether the sideways sweep, at the pitch the weapon has now, crosses a part worth a shot.
  [[nodiscard]] bool LiveAcrossSidewaysSweep(const PlayerCtrl& player, const Aim& aim) const;
  [[nodiscard]] bool SafeToFreezeSideways(const PlayerCtrl& player, const Aim& aim) const;
  [[nodiscard]] bool SweepGoingBack(const PlayerCtrl& player, const Aim& aim) const;
  [[nodiscard]] bool UnwantedJustAhead(const PlayerCtrl& player, const Aim& aim) const;
  [[nodiscard]] bool ClearAround(const PlayerCtrl& player, const Aim& aim) const;
  [[nodiscard]] bool WorthSecondMark(const Transform& part) const;
  void TrackArmedMark(const Seen& now);
  [[nodiscard]] int CrosshairCount(const PlayerCtrl& player) const;
  void Reconcile(const PlayerCtrl& player);
  void Tap(Vec2 at);
  bool AnswerConsent();
  bool CloseAdvertisement();
  bool CloseScreenInTheWay();
  void Enter(Phase phase);

  // Enemies stand up again 3 s after they appear: one downed sooner would stand up behind
  // the runner's back. The bot notes when each comes into view and lets it be until then.
  struct Arrival {
    Ref<EnemyScript> enemy;
    double since = 0;  // scaled seconds
    bool present = false;
  };
  void NoteArrivals();
  [[nodiscard]] bool JustArrived(const EnemyScript& enemy) const;

  World& world_;
  AutoplaySettings settings_;
  std::mt19937_64 rng_;
  BotHand hand_;
  Ref<PlayerCtrl> player_;
  Ref<ConsentDialogScreen> consent_;
  int consentLookIn_ = 0;
  Ref<InterstitialScreen> advert_;
  int advertLookIn_ = 0;
  std::vector<Button*> buttons_;  // reused by CloseScreenInTheWay
  int screenLookIn_ = 0;

  Phase phase_ = Phase::Idle;
  double phaseStart_ = 0;   // scaled time when the phase began
  bool releasePending_ = false;
  Vec2 tapPoint_{0, 0};
  bool missThisCycle_ = false;
  bool markArmed_ = false;  // the bot's view of whether the last tap's mark is still open
  std::vector<Ref<Transform>> marked_;
  std::vector<Arrival> arrivals_;
  std::vector<EnemyScript*> scan_;  // reused by NoteArrivals
  int arrivalScanIn_ = 0;
  int cycles_ = 0;
  int missesPlanned_ = 0;
  int firedUnmarked_ = 0;
  float lastYaw_ = 0;
  int stillFrames_ = 0;     // frames the weapon's yaw has not moved
  int idleCheckIn_ = 0;     // frames until the next reach check
  Quat lastParent_{1, 0, 0, 0};
  int parentStillFrames_ = 0;  // frames the weapon's parent (the aiming body) has not turned
  float lastPitch_ = 0;
  float sweepStartPitch_ = 0;  // where the up-and-down sweep turns back
  int crosshairsAtPress_ = 0;
  bool restLooked_ = false;   // this sideways sweep: looked along it at the weapon's pitch
  bool liveAtRest_ = false;   // and saw a part worth a shot there  // on the screen when the third press went in
};

}  // namespace qd::app
