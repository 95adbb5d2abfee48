#pragma once
// The player character, a scene singleton (PlayerCtrl::Instance()): the forward run in
// the physics step, the stop at each section that still has enemies and the run on, the
// death as a physics ragdoll and the timed reset to the start pose after a death or a
// solved level. It owns the player's three game events.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/math/math.h"
#include "engine/tween/tween.h"
#include "game/core/GameEvents.h"
#include "game/core/MySingleton.h"
#include "game/core/PlayerBody.h"

namespace qd {

class AimScript;
class Animator;
class Camera;
class Image;
class PostProcessVolume;
class Rigidbody;
struct ColorGradingSettings;
struct PostProcessProfile;
struct RaycastHit;

class PlayerCtrl final : public MySingleton<PlayerCtrl, PlayerBody>, public PlayerEvents {
  QD_COMPONENT(PlayerCtrl)

 public:
  PlayerCtrl();

  // Its events (OnPlayerDead, OnPlayerReseted, OnPlayerMissedTarget, ...) are those of
  // PlayerEvents (game/core/GameEvents.h).

  // Move
  Ref<Animator> anim;          // "Run" float, "Aim" bool, "Shoot" and "Won" triggers
  Ref<Rigidbody> myRigidbody;  // the player's own body, which the run moves
  Ref<Transform> skinRoot;     // the bodies at and below it form the ragdoll
  float moveSpeed = 10;        // units per second along +Z; 0 while standing

  // Weapon
  float rotSpeed = 10;     // seconds of one half cycle of the sideways sweep and of the turn to rest
  float maxRotateX = 10;   // degrees of pitch at the far end of the up-and-down sweep
  float minRotateY = -23;  // degrees of yaw at rest (and one end of the sideways sweep)
  float maxRotateY = 23;   // degrees of yaw at the other end of the sideways sweep
  Ref<Transform> weapon;   // the pivot the sweeps turn; its first child points along the aim
  // Seconds of the weapon's turn to its rest pose at a stop and after the shots; 0: rotSpeed.
  // Short, so that the first press of a cycle finds the weapon at rest and sweeps the whole arc.
  float restTurnSec = 0;

  // Visual Effects
  Ref<Camera> myCam;
  Ref<PostProcessVolume> postVolume;
  Color deadEyeColor;            // colour filter while aiming
  Ref<GameObject> muzzleFlash;   // may be empty

  // Settings
  LayerMask layerMask;           // layers the aiming ray hits
  float zoomAmount = 0;          // field of view (degrees) while aiming
  float aimTime = 0;             // seconds of the zoom in and out
  float slowMotionScale = 0.5f;  // time scale while aiming
  float vigneAmt = 0.4f;         // vignette intensity while aiming
  // Degrees around the aiming ray within which an enemy part still counts as under it (a
  // few pixels on a phone), for the marks and for the laser's look; 0: the ray alone.
  float aimToleranceDeg = 0;
  // World units from the weapon within which a part can be marked and lights the laser up:
  // the enemies of the stop, not those of the sections beyond it. 0: the ray's whole length.
  float markReach = 0;

  // Booleans
  bool aiming = false;
  bool deadeye = false;

  // Targets
  std::vector<Ref<Transform>> targets;  // marked parts, in marking order

  // UI
  Ref<GameObject> aimPrefab;              // the crosshair icon made for each marked part
  std::vector<Ref<Transform>> crossList;  // crosshair icons, index for index with targets
  Ref<Transform> canvas;                  // parent of the crosshair icons (screen pixels)
  Ref<Image> reticle;                     // may be empty

  static void DescribeFields(FieldList<PlayerCtrl>& f);
  // At load: what the run and the aim cannot do without (a body and a collider to run with,
  // a speed, a weapon pivot with its aiming child, a sweep time, layers to aim at).
  static void CheckContent(const PlayerCtrl& self, ContentProblems& problems);

  // true: the body dies as a ragdoll (and the reset follows 3 s later); false: it stands.
  // Raises OnPlayerDead(state) at the end.
  void Ragdoll(bool state);
  // Stands again at the start pose and runs; raises OnPlayerReseted.
  void ResetPlayer();
  // Runs on from a cleared section.
  void RunAgain();
  // The victory animation at the end of a level.
  void PlayHappyAnim();

  // The aim's screen effects, animator flag and reticle on (every press) or off (a miss
  // and the end of the dead-eye sequence).
  void Aim(bool state);
  // The dead-eye sequence starts (the firing release) or ends (clearing the marks and
  // turning the weapon back to its rest pose).
  void DeadEye(bool state);

  [[nodiscard]] bool isDead() const { return playerIsDead; }
  // A press now reaches the aim cycle: standing, alive and not in the dead-eye sequence.
  // Presses after the last kill of a level count for nothing: the victory pose is no stop.
  [[nodiscard]] bool TakesAimPresses() const;
  [[nodiscard]] int tapCount() const { return countTapps; }
  // The marking ray as the next armed mark casts it: from the weapon's pivot along the
  // forward axis of its aiming child. False without a weapon.
  [[nodiscard]] bool MarkingRay(Vec3& origin, Vec3& rayDirection) const;
  static constexpr float kMarkRayLength = 50;  // world units
  // What the aim is on along `rayDirection` from `origin`: the ray's nearest hit when it is
  // a part tagged "Target" or "Bomb" within markReach; else, within aimToleranceDeg of it, the nearest such
  // part that rays a little to each side, above and below meet (the laser ends there);
  // else the ray's own hit. False when nothing at all is hit.
  [[nodiscard]] bool AimHit(Vec3 origin, Vec3 rayDirection, RaycastHit& hit) const;
  // The hit is a part a mark takes from here: tagged "Target" or "Bomb", within markReach.
  // (Whose it is, and whether he is down, is the caller's to ask.)
  [[nodiscard]] bool InMarkReach(const RaycastHit& hit) const;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;  // the aim cycle (PlayerCtrlAim.cpp)

 private:
  void DoCountTapps();
  void HandleRelease();
  void StartSweeps();
  // The sideways sweep between minRotateY and maxRotateY, from minRotateY on.
  void SweepBetweenEnds();
  void CastMarkingRay();
  // A crosshair icon at a screen point: a hidden one of earlier cycles, else a new copy
  // of aimPrefab; null without a template.
  Transform* TakeCrosshair(Vec3 screen);
  // Hides the crosshairs of the cycle and keeps them for the next.
  void PutBackCrosshairs();
  void BuildDeadEyeSequence();
  // The shot at targets[index].
  void AppendShot(Sequence& sequence, size_t index);
  void CameraZoom(float x);
  void SetTimeScale(float x);
  void VignetteAmount(float x);
  void ColorFilter(Color c);
  // Keeps the handle of a tween this aim cycle started, so the end of the cycle can let go
  // of those that the pause at the second press froze for good.
  Tween Remember(Tween tween);
  // Turns the weapon back to its rest pose (restTurnSec, or a sweep's time when that is 0).
  void TurnToRest(Transform& pivot);
  // The second press freezes the sideways sweep and the aim's own slides, and nothing else.
  void PauseAimTweens();
  void ReleaseFrozenTweens();
  // The aim off, the shots stopped and the cycle back at its first press.
  void EndAim();

  void OnEnteredSection();
  void EnemyKilled(bool bossIsDead);
  void LevelSolved();
  void ShotByEnemy() { Ragdoll(true); }
  void LevelWon(bool won) { levelWon_ = won; }
  bool levelWon_ = false;  // the level's last enemy is down, until the next level is built
  Routine IResetPlayer(float _time);

  Vec3 direction{0, 0, 1};  // run direction in world space
  std::vector<Ref<Transform>> spareCrosses_;  // hidden crosshair icons for the next marks

  PostProcessProfile* postProfile = nullptr;   // postVolume's run-time profile
  ColorGradingSettings* colorG = nullptr;      // its colour grading
  Color currentColor = Color::White();         // where the colour filter is drawn to
  float originalZoom = 0;                      // field of view at start-up

  Tween rotateTweenX;
  Tween rotateTweenY;
  int countTapps = 0;
  bool rotateInX = false;
  bool rotateInY = false;
  bool markTarget = false;
  bool shootTargets = false;
  Vec3 weaponStartRotEuler{0, 0, 0};  // the weapon's rest pose in this section (local degrees)
  std::vector<Ref<Rigidbody>> rbs;    // the ragdoll bodies
  Quat startRotation{1, 0, 0, 0};
  Vec3 startPosition{0, 0, 0};
  Quat weaponStartLocalRotation{1, 0, 0, 0};  // the weapon's pose at start-up, back at every reset
  // Hashes of the animator's "Run", "Aim", "Shoot" and "Won", taken at construction.
  int runAnim = 0;
  int aimAnim = 0;
  int shootAnim = 0;
  int happyAnim = 0;
  bool playerIsDead = false;
  bool ragdolled_ = false;  // the body is down; more shots at it change nothing
  Ref<Transform> targetWeaponChild;
  float startMoveSpeed = 0;
  Ref<AimScript> aimScriptPlayer;
  Vec3 newRotation{0, 0, 0};
  std::function<void()> selectionHaptic;  // shared by every shot, made on first use
  std::vector<Tween> cycleTweens;          // tweens started since the last end of a cycle
  Sequence deadEyeSequence;
};

}  // namespace qd
