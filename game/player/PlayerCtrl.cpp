#include "game/player/PlayerCtrl.h"

#include <string>

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/post_process.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "game/audio/NiceVibrationsMgr.h"
#include "game/effects/AimScript.h"
#include "game/enemies/EnemyScript.h"
#include "game/player/FollowCam.h"

namespace qd {

namespace {

constexpr float kDeathPush = 30;          // impulse on one ragdoll body, backwards
constexpr float kDeathResetSec = 3;       // from a death to standing at the start
constexpr float kSolvedResetSec = 1;      // from a solved level to standing at the start
constexpr float kReactivateAfterSec = 1.5f;  // from standing again to the sections' starting activation

}  // namespace

PlayerCtrl::PlayerCtrl()
    : runAnim(Animator::StringToHash("Run")),
      aimAnim(Animator::StringToHash("Aim")),
      shootAnim(Animator::StringToHash("Shoot")),
      happyAnim(Animator::StringToHash("Won")) {}

void PlayerCtrl::DescribeFields(FieldList<PlayerCtrl>& f) {
  f.Add("anim", &PlayerCtrl::anim)
      .Add("myRigidbody", &PlayerCtrl::myRigidbody)
      .Add("skinRoot", &PlayerCtrl::skinRoot)
      .Add("moveSpeed", &PlayerCtrl::moveSpeed)
      .Limit(0, 100)
      .Add("rotSpeed", &PlayerCtrl::rotSpeed)
      .Limit(0, 60)
      .Add("maxRotateX", &PlayerCtrl::maxRotateX)
      .Limit(-90, 90)
      .Add("minRotateY", &PlayerCtrl::minRotateY)
      .Limit(-180, 180)
      .Add("maxRotateY", &PlayerCtrl::maxRotateY)
      .Limit(-180, 180)
      .Add("weapon", &PlayerCtrl::weapon)
      .Add("restTurnSec", &PlayerCtrl::restTurnSec)
      .Limit(0, 10)
      .Add("myCam", &PlayerCtrl::myCam)
      .Add("postVolume", &PlayerCtrl::postVolume)
      .Add("deadEyeColor", &PlayerCtrl::deadEyeColor)
      .Add("muzzleFlash", &PlayerCtrl::muzzleFlash)
      .Add("layerMask", &PlayerCtrl::layerMask)
      .Add("zoomAmount", &PlayerCtrl::zoomAmount)
      .Limit(1, 179)
      .Add("aimTime", &PlayerCtrl::aimTime)
      .Limit(0, 10)
      .Add("slowMotionScale", &PlayerCtrl::slowMotionScale)
      .Limit(0.05, 1)
      .Add("vigneAmt", &PlayerCtrl::vigneAmt)
      .Limit(0, 1)
      .Add("aimToleranceDeg", &PlayerCtrl::aimToleranceDeg)
      .Limit(0, 90)
      .Add("markReach", &PlayerCtrl::markReach)
      .Limit(0, 1000)
      .Add("aiming", &PlayerCtrl::aiming)
      .Add("deadeye", &PlayerCtrl::deadeye)
      .Add("aimPrefab", &PlayerCtrl::aimPrefab)
      .Add("canvas", &PlayerCtrl::canvas)
      .Add("reticle", &PlayerCtrl::reticle);
}

void PlayerCtrl::CheckContent(const PlayerCtrl& self, ContentProblems& problems) {
  if (!self.myRigidbody) problems.Report("myRigidbody", "myRigidbody: no body for the run to move");
  if (self.GetComponent<Collider>() == nullptr) {
    problems.Report("", "the player's object has no collider, so no section stop would ever see it");
  }
  if (!(self.moveSpeed > 0)) {
    problems.Report("moveSpeed", "moveSpeed: " + std::to_string(self.moveSpeed) +
                                     " units a second; the runner would never reach the next section");
  }
  const Transform* pivot = self.weapon.Get();
  if (pivot == nullptr) {
    problems.Report("weapon", "weapon: no pivot for the aim to turn");
  } else if (pivot->childCount() == 0) {
    problems.Report("weapon", "weapon: '" + pivot->gameObject().name + "' has no child to point along the aim");
  }
  if (!(self.rotSpeed > 0)) {
    problems.Report("rotSpeed", "rotSpeed: " + std::to_string(self.rotSpeed) + " seconds for a sweep; it must be more than 0");
  }
  if (self.layerMask.bits == 0) problems.Report("layerMask", "layerMask: no layers, so the aim could mark nothing");
}

void PlayerCtrl::OnEnable() {
  SectionEvents::OnEnteredSection.Add<&PlayerCtrl::OnEnteredSection>(this);
  EnemyEvents::OnEnemyDead.Add<&PlayerCtrl::EnemyKilled>(this);
  LevelEvents::OnLevelSolved.Add<&PlayerCtrl::LevelSolved>(this);
  LevelEvents::OnLevelWon.Add<&PlayerCtrl::LevelWon>(this);
  OnPlayerShot.Add<&PlayerCtrl::ShotByEnemy>(this);
}

void PlayerCtrl::OnDisable() {
  SectionEvents::OnEnteredSection.Remove<&PlayerCtrl::OnEnteredSection>(this);
  EnemyEvents::OnEnemyDead.Remove<&PlayerCtrl::EnemyKilled>(this);
  LevelEvents::OnLevelSolved.Remove<&PlayerCtrl::LevelSolved>(this);
  LevelEvents::OnLevelWon.Remove<&PlayerCtrl::LevelWon>(this);
  OnPlayerShot.Remove<&PlayerCtrl::ShotByEnemy>(this);
}

void PlayerCtrl::Start() {
  startPosition = transform().position();
  startRotation = transform().rotation();
  if (PostProcessVolume* volume = postVolume.Get()) {
    postProfile = &volume->profile();
    colorG = &postProfile->colorGrading;
  }
  if (const Camera* cam = myCam.Get()) originalZoom = cam->fieldOfView;
  if (const Transform* root = skinRoot.Get()) {
    for (Rigidbody* body : root->GetComponentsInChildren<Rigidbody>(false)) rbs.emplace_back(body);
  }
  startMoveSpeed = moveSpeed;
  if (const Animator* animator = anim.Get()) aimScriptPlayer = animator->gameObject().GetComponent<AimScript>();
  if (const Transform* pivot = weapon.Get(); pivot != nullptr && pivot->childCount() > 0) {
    targetWeaponChild = pivot->GetChild(0);
  }
  if (const Transform* pivot = weapon.Get()) weaponStartLocalRotation = pivot->localRotation();
  // An aim cycle marks at most two parts; room for more keeps the frame free of allocations.
  targets.reserve(8);
  crossList.reserve(8);
  spareCrosses_.reserve(8);
  // The icons of a cycle's marks are made now, while the scene loads, rather than at the
  // first marks: making an object takes the heap, and a frame of play must not.
  if (const GameObject* icon = aimPrefab.Get()) {
    for (int i = 0; i < 2; ++i) {
      GameObject& cross = world().Instantiate(*icon, canvas.Get());
      cross.SetActive(false);
      spareCrosses_.emplace_back(cross.transform());
    }
  }
  cycleTweens.reserve(32);
  if (!myRigidbody) Log::Error(ContentPlaceOf(*this, "myRigidbody") + "No rigidbody assigned, assigne it in the Inspector");
  Ragdoll(false);
}

void PlayerCtrl::FixedUpdate() {
  if (playerIsDead) return;
  if (Animator* animator = anim.Get()) animator->SetFloat(runAnim, moveSpeed);
  Rigidbody* body = myRigidbody.Get();
  if (moveSpeed > 0 && body != nullptr) {
    body->MovePosition(body->position() + direction * (moveSpeed * Time::deltaTime()));
  }
}

void PlayerCtrl::OnEnteredSection() {
  moveSpeed = 0;
  Transform* pivot = weapon.Get();
  if (pivot == nullptr) return;
  // The rest pose of every stop is the weapon's pose at start-up turned to minRotateY: the
  // pose the weapon happens to have as the runner arrives is often still on its way back
  // from the last shot, and from stop to stop the aim would sink into the ground.
  const Vec3 e = QuatToEuler(weaponStartLocalRotation);
  weaponStartRotEuler = Vec3{e.x, minRotateY, e.z};
  rotateTweenX.Kill();
  TurnToRest(*pivot);
}

void PlayerCtrl::RunAgain() {
  moveSpeed = startMoveSpeed;
}

void PlayerCtrl::Ragdoll(bool state) {
  // One miss is one death, however many of the enemies' shots arrive: one push, one reset,
  // one OnPlayerDead(true).
  if (state && ragdolled_) return;
  ragdolled_ = state;
  playerIsDead = state;
  if (Animator* animator = anim.Get()) animator->SetEnabled(!state);
  if (FollowCam* cam = FollowCam::Instance()) cam->SetTargetFallen(state);
  for (const Ref<Rigidbody>& ref : rbs) {
    if (Rigidbody* body = ref.Get()) body->SetKinematic(!state);
  }
  if (state) {
    if (NiceVibrationsMgr* haptics = NiceVibrationsMgr::Instance()) haptics->TriggerFailure();
    if (!rbs.empty()) {
      // The last body of the list is never the one pushed.
      const int count = static_cast<int>(rbs.size());
      if (Rigidbody* body = rbs[static_cast<size_t>(Random::Range(0, count - 1))].Get()) {
        body->AddForce(transform().forward() * -1.0f * kDeathPush, ForceMode::Impulse);
      }
    }
    StartCoroutine(IResetPlayer(kDeathResetSec));
  }
  OnPlayerDead.Raise(state);
}

Routine PlayerCtrl::IResetPlayer(float _time) {
  // The game has no garbage collector to ask for a collection here.
  co_await WaitForSeconds{_time};
  ResetPlayer();
  // The runner runs at once: the sections it will cross must be in place before it gets
  // there, not only when the starting activation comes round again below.
  OnRunFromStart.Raise();
  co_await WaitForSeconds{kReactivateAfterSec};
  OnRunFromStart.Raise();
}

void PlayerCtrl::ResetPlayer() {
  // A tap in the victory pose may have started an aim: the new run starts without it.
  if (aiming || deadeye || countTapps > 0) EndAim();
  Ragdoll(false);
  transform().SetPositionAndRotation(startPosition, startRotation);
  // The run moves the body from its simulated pose: bring that to the start pose too.
  Physics::SyncTransforms();
  moveSpeed = startMoveSpeed;
  // Each stop keeps the weapon's pitch as it was, and every shot turns it: back at the start,
  // the weapon takes its start-up pose again, or the aim drifts from level to level.
  rotateTweenX.Kill();
  rotateTweenY.Kill();
  if (Transform* pivot = weapon.Get()) pivot->SetLocalRotation(weaponStartLocalRotation);
  if (AimScript* bones = aimScriptPlayer.Get()) bones->SetEnabled(true);
  OnPlayerReseted.Raise();
}

void PlayerCtrl::PlayHappyAnim() {
  if (AimScript* bones = aimScriptPlayer.Get()) bones->SetEnabled(false);
  if (Animator* animator = anim.Get()) animator->SetTrigger(happyAnim);
}

void PlayerCtrl::EnemyKilled(bool /*bossIsDead*/) {}

void PlayerCtrl::LevelSolved() {
  StartCoroutine(IResetPlayer(kSolvedResetSec));
}

}  // namespace qd
