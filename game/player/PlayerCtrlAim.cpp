// The aim cycle of the player, run each frame while it stands in a section: three presses
// (start the sideways sweep; freeze it and start the up-and-down sweep; freeze that one),
// marking the parts the weapon's ray crosses, and the release that shoots the marked
// parts one by one, the last marked first, or misses.
#include <cmath>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/post_process.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "game/audio/GameSound.h"
#include "game/audio/NiceVibrationsMgr.h"
#include "game/enemies/EnemyScript.h"
#include "game/player/PlayerCtrl.h"

namespace qd {

namespace {

constexpr float kFilterDrawPerFrame = 0.2f;    // share of the colour filter's way to its target, per frame
constexpr float kTimeScaleSlideSec = 0.2f;
constexpr float kWeaponLevelSec = 0.2f;        // the weapon's pitch back to level when the aim ends
constexpr float kVignetteSec = 0.1f;
constexpr float kVerticalSweepFactor = 1.5f;   // the up-and-down half cycle, in sideways half cycles
constexpr float kVerticalSweepDelaySec = 0.3f;
constexpr float kReticleFadeSec = 0.05f;
constexpr float kShotTurnSec = 0.05f;          // real seconds: the weapon snaps to each target
constexpr float kShotFlashAtSec = 0.15f;
constexpr float kShotHitAfterFlashSec = 0.1f;
constexpr float kShotTailSec = 0.35f;
// A press with the weapon this close to its rest yaw (as a share of the arc) sweeps from
// there; farther off, it first goes on to the rest yaw.
constexpr float kAtRestShare = 0.02f;

void Haptic(void (NiceVibrationsMgr::*trigger)()) {
  if (NiceVibrationsMgr* haptics = NiceVibrationsMgr::Instance()) (haptics->*trigger)();
}

}  // namespace

void PlayerCtrl::Update() {
  if (colorG != nullptr) {
    Color& filter = colorG->colorFilter;
    filter.r += (currentColor.r - filter.r) * kFilterDrawPerFrame;
    filter.g += (currentColor.g - filter.g) * kFilterDrawPerFrame;
    filter.b += (currentColor.b - filter.b) * kFilterDrawPerFrame;
    filter.a += (currentColor.a - filter.a) * kFilterDrawPerFrame;
  }
  if (aiming && !targets.empty()) {
    if (Image* r = reticle.Get()) r->SetEnabled(false);
    const Camera* cam = myCam.Get();
    for (size_t i = 0; i < targets.size() && i < crossList.size(); ++i) {
      const Transform* part = targets[i].Get();
      Transform* cross = crossList[i].Get();
      if (cam != nullptr && part != nullptr && cross != nullptr) cross->SetPosition(cam->WorldToScreenPoint(part->position()));
    }
  }
  if (!TakesAimPresses()) return;

  const Input& input = world().input();
  if (input.GetMouseButtonDown(0)) {
    DoCountTapps();
    Aim(true);
  }
  if (input.GetMouseButtonUp(0)) {
    if (!aiming) return;
    HandleRelease();
  }
  if (!aiming) return;
  StartSweeps();
  if (shootTargets && rotateTweenY.IsPlaying()) rotateTweenY.Pause();
  if (markTarget) CastMarkingRay();
}

void PlayerCtrl::DoCountTapps() {
  const int n = countTapps++;
  if (n == 0) {
    rotateInX = true;
    rotateInY = false;
    markTarget = false;
    shootTargets = false;
    Haptic(&NiceVibrationsMgr::TriggerSelection);
    PlayGameSound(GameSound::kAimStart, transform().position());
    OnAimStarted.Raise();
  } else if (n == 1) {
    rotateInX = false;
    rotateInY = true;
    markTarget = true;
    Haptic(&NiceVibrationsMgr::TriggerSelection);
    PlayGameSound(GameSound::kAimFreeze, transform().position());
  } else if (n == 2) {
    rotateInX = false;
    rotateInY = false;
    markTarget = true;
    shootTargets = true;
    Haptic(&NiceVibrationsMgr::TriggerSelection);
    PlayGameSound(GameSound::kAimReady, transform().position());
  } else {
    rotateInX = false;
    rotateInY = false;
    markTarget = false;
    shootTargets = false;
  }
}

void PlayerCtrl::HandleRelease() {
  if (!shootTargets) return;  // after the first or second press the aim goes on
  if (targets.empty()) {
    Aim(false);
    DeadEye(false);
    OnPlayerMissedTarget.Raise();
    playerIsDead = true;  // until the enemies' fire and the reset
    shootTargets = false;
    return;
  }
  DeadEye(true);
  BuildDeadEyeSequence();
}

void PlayerCtrl::StartSweeps() {
  Transform* pivot = weapon.Get();
  if (rotateInX) {
    rotateInX = false;
    if (pivot != nullptr) {
      const Vec3 e = pivot->localEulerAngles();
      newRotation = Vec3{e.x, maxRotateY, e.z};
      rotateTweenX.Kill();  // the turn to the rest yaw, if it is still on its way
      // A press before the weapon is back at its rest yaw still sweeps the whole arc: it
      // goes on to minRotateY at the sweep's own pace, then between the two ends.
      const float span = std::abs(maxRotateY - minRotateY);
      const float left = span > 0 ? std::abs(SignedDegrees(e.y - minRotateY)) / span : 0.0f;
      if (left > kAtRestShare) {
        rotateTweenX = Remember(Tweens::LocalRotate(*pivot, Vec3{e.x, minRotateY, e.z}, rotSpeed * std::min(left, 1.0f)));
        rotateTweenX.SetEase(Ease::Linear).OnComplete([this] { SweepBetweenEnds(); });
      } else {
        rotateTweenX = Remember(Tweens::LocalRotate(*pivot, newRotation, rotSpeed));
        rotateTweenX.SetLoops(-1, LoopType::Yoyo).SetEase(Ease::Linear);
      }
    }
  }
  if (rotateInY) {
    rotateInY = false;
    // Freezes the sideways sweep where it is, and the aim's own slides with it; what the
    // rest of the game has in flight (the boss bar, the score's punch) plays on.
    PauseAimTweens();
    if (pivot != nullptr) {
      const Vec3 e = pivot->localEulerAngles();
      newRotation = Vec3{maxRotateX, e.y, e.z};
      rotateTweenY = Remember(Tweens::LocalRotate(*pivot, newRotation, rotSpeed * kVerticalSweepFactor));
      rotateTweenY.SetLoops(-1, LoopType::Yoyo).SetDelay(kVerticalSweepDelaySec).SetEase(Ease::Linear);
    }
  }
}

void PlayerCtrl::SweepBetweenEnds() {
  Transform* pivot = weapon.Get();
  if (pivot == nullptr || !aiming || countTapps != 1) return;
  const Vec3 e = pivot->localEulerAngles();
  newRotation = Vec3{e.x, maxRotateY, e.z};
  rotateTweenX = Remember(Tweens::LocalRotate(*pivot, newRotation, rotSpeed));
  rotateTweenX.SetLoops(-1, LoopType::Yoyo).SetEase(Ease::Linear);
}

bool PlayerCtrl::MarkingRay(Vec3& origin, Vec3& rayDirection) const {
  const Transform* pivot = weapon.Get();
  const Transform* barrel = targetWeaponChild.Get();
  if (pivot == nullptr || barrel == nullptr) return false;
  origin = pivot->position();
  rayDirection = barrel->forward();
  return true;
}

bool PlayerCtrl::InMarkReach(const RaycastHit& hit) const {
  if (hit.transform == nullptr || !(hit.transform->CompareTag("Target") || hit.transform->CompareTag("Bomb"))) return false;
  return !(markReach > 0) || hit.distance <= markReach;
}

bool PlayerCtrl::AimHit(Vec3 origin, Vec3 rayDirection, RaycastHit& hit) const {
  const bool struck = Physics::Raycast(origin, rayDirection, hit, kMarkRayLength, layerMask);
  if ((struck && InMarkReach(hit)) || !(aimToleranceDeg > 0)) return struck;
  // Four rays at the tolerance's edge, and halfway there: the nearest part they meet.
  const Vec3 side = glm::length(glm::cross(rayDirection, vec3::up)) > 1e-4f ? glm::normalize(glm::cross(rayDirection, vec3::up))
                                                                          : vec3::right;
  const Vec3 lift = glm::normalize(glm::cross(side, rayDirection));
  RaycastHit best;
  bool found = false;
  for (const float share : {0.5f, 1.0f}) {
    const float offset = std::tan(glm::radians(aimToleranceDeg * share));
    for (const Vec3 turn : {side, -side, lift, -lift}) {
      RaycastHit near;
      if (!Physics::Raycast(origin, glm::normalize(rayDirection + turn * offset), near, kMarkRayLength, layerMask)) continue;
      if (!InMarkReach(near) || (found && near.distance >= best.distance)) continue;
      best = near;
      found = true;
    }
    if (found) break;
  }
  if (found) hit = best;
  return struck || found;
}

void PlayerCtrl::CastMarkingRay() {
  const Transform* pivot = weapon.Get();
  const Transform* barrel = targetWeaponChild.Get();
  if (pivot == nullptr || barrel == nullptr) return;
  RaycastHit hit;
  const bool struck = AimHit(pivot->position(), barrel->forward(), hit);
  Image* r = reticle.Get();
  if (!deadeye && r != nullptr) r->color = Color::White();
  if (!struck || !InMarkReach(hit)) return;  // the mark stays armed
  if (r != nullptr) r->color = Color::Red();

  const EnemyScript* owner = hit.transform->GetComponentInParent<EnemyScript>();
  bool known = false;
  for (const Ref<Transform>& t : targets) known = known || t.Get() == hit.transform;
  if (!known && owner != nullptr && !owner->aimed) {
    targets.emplace_back(hit.transform);
    const Camera* main = Camera::main();
    const Vec3 screen = main != nullptr ? main->WorldToScreenPoint(hit.transform->position()) : Vec3{0, 0, 0};
    crossList.emplace_back(TakeCrosshair(screen));  // null without a template: index for index still
  }
  markTarget = false;
}

Transform* PlayerCtrl::TakeCrosshair(Vec3 screen) {
  const GameObject* icon = aimPrefab.Get();
  if (icon == nullptr) return nullptr;
  // Icons are kept hidden between cycles; the first cycles make the few that are needed.
  Transform* cross = nullptr;
  while (cross == nullptr && !spareCrosses_.empty()) {
    cross = spareCrosses_.back().Get();
    spareCrosses_.pop_back();
  }
  if (cross == nullptr) {
    cross = &world().Instantiate(*icon, canvas.Get()).transform();
  } else {
    // A shot faded the icon out: it shows in the template's colour again.
    Image* image = cross->gameObject().GetComponent<Image>();
    const Image* original = icon->GetComponent<Image>();
    if (image != nullptr && original != nullptr) image->color = original->color;
    cross->gameObject().SetActive(true);
  }
  cross->SetPosition(screen);
  return cross;
}

void PlayerCtrl::PutBackCrosshairs() {
  for (const Ref<Transform>& cross : crossList) {
    if (Transform* t = cross.Get()) {
      t->gameObject().SetActive(false);
      spareCrosses_.push_back(cross);
    }
  }
  crossList.clear();
}

void PlayerCtrl::BuildDeadEyeSequence() {
  // Its callbacks call back into this component: the sequence goes when the player does.
  Sequence sequence = Tweens::Sequence();
  sequence.SetTarget(*this);
  deadEyeSequence = sequence;
  for (size_t i = targets.size(); i-- > 0;) {
    if (targets[i]) AppendShot(sequence, i);
  }
  sequence.AppendCallback([this] { Aim(false); });
  sequence.AppendCallback([this] { DeadEye(false); });
}

void PlayerCtrl::AppendShot(Sequence& sequence, size_t index) {
  if (!selectionHaptic) selectionHaptic = [] { Haptic(&NiceVibrationsMgr::TriggerSelection); };
  // The callbacks capture no more than fits in std::function's own storage (no heap).
  sequence.AppendCallback([this, index] {
    Transform* pivot = weapon.Get();
    const Transform* p = index < targets.size() ? targets[index].Get() : nullptr;
    const EnemyScript* owner = p != nullptr ? p->GetComponentInParent<EnemyScript>() : nullptr;
    if (pivot != nullptr && owner != nullptr) {
      Tweens::LookAt(*pivot, owner->transform().position(), kShotTurnSec, vec3::up).SetUpdate(true);
    }
    if (Animator* animator = anim.Get()) animator->SetTrigger(shootAnim);
  });
  sequence.AppendCallback(selectionHaptic);
  sequence.AppendInterval(kShotFlashAtSec);
  sequence.AppendCallback([this] {
    Haptic(&NiceVibrationsMgr::TriggerSuccess);
    PlayGameSound(GameSound::kGunshot, transform().position());
    if (GameObject* flash = muzzleFlash.Get()) flash->SetActive(true);
  });
  sequence.AppendInterval(kShotHitAfterFlashSec);
  sequence.AppendCallback([this, index] {
    if (index >= targets.size()) return;
    Transform* p = targets[index].Get();
    if (p == nullptr) return;
    if (EnemyScript* owner = p->GetComponentInParent<EnemyScript>()) owner->ShootMe(*p);
  });
  sequence.AppendCallback([this, index] {
    if (index >= crossList.size()) return;
    if (const Transform* cross = crossList[index].Get()) {
      if (Image* icon = cross->gameObject().GetComponent<Image>()) icon->color.a = 0;
    }
  });
  sequence.AppendInterval(kShotTailSec);
  sequence.AppendCallback([this] {
    if (GameObject* flash = muzzleFlash.Get()) flash->SetActive(false);
  });
}

void PlayerCtrl::Aim(bool state) {
  aiming = state;
  if (Animator* animator = anim.Get()) animator->SetBool(aimAnim, state);
  if (myCam) {
    auto fov = [this] {
      const Camera* cam = myCam.Get();
      return cam != nullptr ? cam->fieldOfView : originalZoom;
    };
    Remember(Tweens::To(fov, [this](float x) { CameraZoom(x); }, state ? zoomAmount : originalZoom, aimTime)
                 .SetTarget(*this));
  }
  // Each call slides from fixed values, not from the current time scale.
  const float scaleFrom = state ? 1.0f : slowMotionScale;
  Remember(Tweens::To([scaleFrom] { return scaleFrom; }, [this](float x) { SetTimeScale(x); },
                      state ? slowMotionScale : 1.0f, kTimeScaleSlideSec)
               .SetTarget(*this));
  if (!state) {
    if (Transform* pivot = weapon.Get()) {
      const Vec3 e = pivot->eulerAngles();
      Remember(Tweens::Rotate(*pivot, Vec3{0, e.y, e.z}, kWeaponLevelSec));
    }
  }
  const float vignetteFrom = state ? 0.0f : vigneAmt;
  Remember(Tweens::To([vignetteFrom] { return vignetteFrom; }, [this](float x) { VignetteAmount(x); },
                      state ? vigneAmt : 0.0f, kVignetteSec)
               .SetTarget(*this));
  currentColor = state ? deadEyeColor : Color::White();
  if (Image* r = reticle.Get()) {
    r->SetEnabled(state);
    r->color = state ? Color::White() : Color::Clear();
  }
}

void PlayerCtrl::DeadEye(bool state) {
  deadeye = state;
  if (state) {
    if (reticle) {
      auto get = [this] {
        const Image* img = reticle.Get();
        return img != nullptr ? img->color : Color::Clear();
      };
      auto set = [this](Color c) {
        if (Image* img = reticle.Get()) img->color = c;
      };
      Remember(Tweens::To(get, set, Color::Clear(), kReticleFadeSec).SetTarget(*this));
    }
    return;
  }
  targets.clear();
  PutBackCrosshairs();
  countTapps = 0;
  ReleaseFrozenTweens();
  weaponStartRotEuler.y = minRotateY;
  if (Transform* pivot = weapon.Get()) TurnToRest(*pivot);
  shootTargets = false;
}

void PlayerCtrl::TurnToRest(Transform& pivot) {
  rotateTweenX = Remember(Tweens::LocalRotate(pivot, weaponStartRotEuler, restTurnSec > 0 ? restTurnSec : rotSpeed));
}

Tween PlayerCtrl::Remember(Tween tween) {
  if (cycleTweens.size() == cycleTweens.capacity()) {
    std::erase_if(cycleTweens, [](const Tween& t) { return !t.IsActive(); });
  }
  cycleTweens.push_back(tween);
  return tween;
}

void PlayerCtrl::PauseAimTweens() {
  for (Tween& t : cycleTweens) {
    if (t.IsPlaying()) t.Pause();
  }
}

void PlayerCtrl::EndAim() {
  deadEyeSequence.Kill();
  if (aiming) Aim(false);
  DeadEye(false);
  rotateInX = rotateInY = markTarget = false;
}

bool PlayerCtrl::TakesAimPresses() const {
  if (deadeye || playerIsDead || moveSpeed > 0) return false;
  return !levelWon_;
}

void PlayerCtrl::ReleaseFrozenTweens() {
  // Nothing resumes what the second press paused (the sweeps, the aim's own slides): they
  // would stay in the tween system for good. Tweens still playing run to their end.
  for (Tween& t : cycleTweens) {
    if (t.IsActive() && !t.IsPlaying()) t.Kill();
  }
  cycleTweens.clear();
}

void PlayerCtrl::CameraZoom(float x) {
  if (Camera* cam = myCam.Get()) cam->fieldOfView = x;
}

void PlayerCtrl::SetTimeScale(float x) { Time::SetTimeScale(x); }

void PlayerCtrl::VignetteAmount(float x) {
  if (postProfile != nullptr) postProfile->vignette.intensity = x;
}

void PlayerCtrl::ColorFilter(Color c) {
  if (colorG != nullptr) colorG->colorFilter = c;
}

}  // namespace qd
