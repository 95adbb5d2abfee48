/*
 * Casts grids of rays from the weapon's pivot to measure how the aim's two sweeps meet each
 * standing enemy of a section. SurveyStop copies the pivot's pose once into a RayModel and gives
 * Hit computed angles, so the weapon itself is not turned. StopWatcher::Next picks the moment for
 * it: it counts frames in which AtRestAtAStop holds and the pivot's parent keeps its rotation,
 * then hands out the section.
 */
#include "app/aim_reach.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "game/enemies/EnemyScript.h"
#include "game/flow/GameMgr.h"
#include "game/flow/SectionData.h"
#include "game/player/PlayerCtrl.h"

namespace qd::app {

namespace {

constexpr float kYawStepDeg = 0.05f;
constexpr float kPitchStepDeg = 0.1f;
constexpr float kExtentStepDeg = 0.25f;
constexpr int kExtentPitchEvery = 5;  // pitch steps between the rays that find where he is

struct RayModel {
  Vec3 origin;
  Quat parent;
  Quat child;
  Vec3 euler;  // the pivot's local angles now
  [[nodiscard]] Vec3 Along(float pitch, float yaw) const {
    // The pivot's rotation is rebuilt with the asked pitch and yaw but its present roll, between
    // the parent's and the child's, as in the transform hierarchy.
    return parent * EulerToQuat(Vec3{pitch, yaw, euler.z}) * child * vec3::forward;
  }
};

// The enemy whose part the ray hits first, and that part; null when none.
const EnemyScript* Hit(const PlayerCtrl& player, const RayModel& model, float pitch, float yaw, const Transform** part) {
  RaycastHit hit;
  if (!player.AimHit(model.origin, model.Along(pitch, yaw), hit)) return nullptr;
  // A nearer hit without the "Target" tag ends the search, so cover hides whoever stands behind
  // it.
  if (!player.InMarkReach(hit) || !hit.transform->CompareTag("Target")) return nullptr;
  if (part != nullptr) *part = hit.transform;
  return hit.transform->GetComponentInParent<EnemyScript>();
}

bool Names(const Transform& part, const char* word) { return part.gameObject().name.find(word) != std::string::npos; }

}  // namespace

bool AtRestAtAStop(const PlayerCtrl& player) {
  if (player.moveSpeed > 0 || player.isDead() || player.aiming || player.deadeye || player.tapCount() != 0) return false;
  const Transform* pivot = player.weapon.Get();
  // Both angles are made signed first, so 350 and -10 count as the same yaw.
  return pivot != nullptr && std::abs(SignedDegrees(pivot->localEulerAngles().y) - SignedDegrees(player.minRotateY)) < 0.05f;
}

const SectionData* StopWatcher::Next(const PlayerCtrl& player) {
  constexpr int kSettledFrames = 20;
  constexpr int kMostWaitFrames = 600;
  const SectionData* here = GameMgr::CurrentSectionData.Get();
  holding_ = false;
  // Running clears both counters, so the next stop gets its full waiting time.
  if (here == nullptr || here == read_ || player.moveSpeed > 0 || player.isDead()) {
    stillFrames_ = waitedFrames_ = 0;
    return nullptr;
  }
  if (player.aiming || player.deadeye || ++waitedFrames_ > kMostWaitFrames) {
    read_ = here;  // someone pressed first, or it never settled: this stop goes unread
    return nullptr;
  }
  holding_ = true;
  const Transform* pivot = player.weapon.Get();
  const Quat pose = pivot != nullptr && pivot->parent() != nullptr ? pivot->parent()->rotation() : Quat{1, 0, 0, 0};
  // The absolute value is needed because q and -q are the same rotation. The limit allows about
  // 0.16 degrees of turn between frames; more restarts the count.
  stillFrames_ = AtRestAtAStop(player) && std::abs(glm::dot(pose, lastPose_)) > 0.999999f ? stillFrames_ + 1 : 0;
  lastPose_ = pose;
  if (stillFrames_ < kSettledFrames) return nullptr;
  read_ = here;
  holding_ = false;
  return here;
}

std::vector<EnemyReach> SurveyStop(const PlayerCtrl& player, const SectionData& section, float marginDeg) {
  std::vector<EnemyReach> out;
  const Transform* pivot = player.weapon.Get();
  if (pivot == nullptr || pivot->childCount() == 0) return out;
  RayModel model{pivot->position(), pivot->parent() != nullptr ? pivot->parent()->rotation() : Quat{1, 0, 0, 0},
                 pivot->GetChild(0).localRotation(), pivot->localEulerAngles()};
  const float pitch = SignedDegrees(model.euler.x);
  const float yawMin = SignedDegrees(player.minRotateY), yawMax = SignedDegrees(player.maxRotateY);
  // Goes the shortest way round: from pitch 10 to a maxRotateX of 350 the difference is -20, so
  // the sweep ends at -10.
  const float pitchEnd = pitch + SignedDegrees(player.maxRotateX - pitch);

  std::vector<EnemyScript*> enemies;
  section.gameObject().GetComponentsInChildren(enemies, false);
  const float slow = player.slowMotionScale > 0 ? player.slowMotionScale : 1;
  const float pitchStep = pitchEnd >= pitch ? kPitchStepDeg : -kPitchStepDeg;
  const int pitchSteps = static_cast<int>(std::abs(pitchEnd - pitch) / kPitchStepDeg);
  for (const EnemyScript* enemy : enemies) {
    if (!enemy->CompareTag("Enemy") || enemy->aimed) continue;
    EnemyReach r;
    r.enemy = enemy->gameObject().name;
    r.restPitch = pitch;
    // The cue: along the sideways sweep at the rest pitch, where the ray is on him.
    for (float yaw = yawMin; yaw <= yawMax; yaw += kYawStepDeg) {
      // Each hit adds one step, so gaps behind cover are left out: 40 hits make 2 degrees.
      if (Hit(player, model, pitch, yaw, nullptr) == enemy) r.litDeg += kYawStepDeg;
    }
    // The lit share of the arc times the pass time, stretched by slow motion: 3 of 60 degrees,
    // rotSpeed 2 and scale 0.5 give 0.2 s.
    if (yawMax > yawMin) r.litSec = r.litDeg / (yawMax - yawMin) * player.rotSpeed / slow;
    // Where he is across the two sweeps (over cover too), with a margin past each end of
    // the sideways one to see what lies outside it.
    r.yawFrom = 1e9f;
    r.yawTo = -1e9f;
    for (float yaw = yawMin - 15; yaw <= yawMax + 15; yaw += kExtentStepDeg) {
      for (int i = 0; i <= pitchSteps; i += kExtentPitchEvery) {
        if (Hit(player, model, pitch + pitchStep * static_cast<float>(i), yaw, nullptr) != enemy) continue;
        r.yawFrom = std::min(r.yawFrom, yaw);
        r.yawTo = std::max(r.yawTo, yaw);
        break;
      }
    }
    // The bounds began inverted and are still so only if no ray hit him; he is listed anyway, with
    // Reached() false.
    if (r.yawFrom > r.yawTo) {
      r.yawFrom = r.yawTo = 0;
      out.push_back(r);
      continue;
    }
    r.inArc = r.yawFrom >= yawMin + marginDeg && r.yawTo <= yawMax - marginDeg;
    // The up-and-down sweep from his middle.
    const float yaw = (r.yawFrom + r.yawTo) / 2;
    for (int i = 0; i <= pitchSteps; ++i) {
      const Transform* part = nullptr;
      // Cover in front of his middle leaves the flags below unset, even if a ray at another yaw
      // would reach the part.
      if (Hit(player, model, pitch + pitchStep * static_cast<float>(i), yaw, &part) != enemy || part == nullptr) continue;
      r.head = r.head || Names(*part, "Head");
      r.chest = r.chest || Names(*part, "Chest");
    }
    out.push_back(r);
  }
  return out;
}

}  // namespace qd::app
