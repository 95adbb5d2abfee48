#pragma once
// Plays the game scene's aim through the input state as a player would, watching the
// weapon: the first press once the weapon rests at its stop, the second when its yaw lines
// up with an enemy, the third when the up-and-down sweep brings a second part under the ray
// (or after a while), then the release.
#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/enemies/EnemyScript.h"
#include "game/flow/GameMgr.h"
#include "game/flow/SectionData.h"
#include "game/player/PlayerCtrl.h"

namespace qd::playertest {

class ScenePlayer {
 public:
  ScenePlayer(World& world, float frameSec) : world_(world), frameSec_(frameSec) {}

  void Frame() {
    world_.Tick(frameSec_);
    ++frames;
  }
  void Tap() {
    world_.input().PointerDown({100, 100});
    Frame();
    world_.input().PointerUp({100, 100});
    Frame();
  }

  // A standing enemy of the section the player stands in (not a bomb or a prop).
  [[nodiscard]] static EnemyScript* StandingEnemy() {
    const SectionData* section = GameMgr::CurrentSectionData.Get();
    if (section == nullptr) return nullptr;
    for (EnemyScript* e : section->GetComponentsInChildren<EnemyScript>(false)) {
      if (e->IsRagDoll && !e->aimed && e->CompareTag("Enemy")) return e;
    }
    return nullptr;
  }

  // The part of a standing enemy that the weapon's ray would mark now, if any.
  [[nodiscard]] static Transform* PartInRay(const PlayerCtrl& player) {
    const Transform* gun = player.weapon.Get();
    if (gun == nullptr || gun->childCount() == 0) return nullptr;
    RaycastHit hit;
    if (!Physics::Raycast(gun->position(), gun->GetChild(0).forward(), hit, 50, player.layerMask)) return nullptr;
    if (hit.transform == nullptr || !hit.transform->CompareTag("Target")) return nullptr;
    const EnemyScript* owner = hit.transform->GetComponentInParent<EnemyScript>();
    return owner != nullptr && owner->IsRagDoll && !owner->aimed ? hit.transform : nullptr;
  }

  // Presses 1 and 2, and the wait for the first mark. False when nothing got marked.
  bool AimAndMark(PlayerCtrl& player, const EnemyScript& enemy) {
    const Transform* gun = player.weapon.Get();
    const Transform* hips = enemy.transform().Find("Hips");
    if (gun == nullptr || gun->childCount() == 0 || hips == nullptr) return false;
    // The weapon first turns to its rest yaw at the stop.
    for (int i = 0; i < Frames(10) && std::abs(gun->localEulerAngles().y - (360 + player.minRotateY)) > 0.5f; ++i) {
      Frame();
    }
    Tap();
    const Vec3 aimAt = hips->position();
    bool lined = false;
    for (int i = 0; i < Frames(40) && !lined; ++i) {
      const float cosOff = glm::dot(Flat(gun->GetChild(0).forward()), Flat(aimAt - gun->position()));
      lined = glm::degrees(std::acos(std::min(1.0f, cosOff))) < 0.4f;
      if (!lined) Frame();
    }
    if (!lined) return false;
    Tap();
    for (int i = 0; i < Frames(12) && player.targets.empty(); ++i) Frame();
    return !player.targets.empty();
  }

  // Waits for a second part under the ray, then press 3 and the release; waits for the end
  // of the dead-eye sequence. False when it did not end.
  bool Fire(PlayerCtrl& player) {
    for (int i = 0; i < Frames(6); ++i) {
      const Transform* part = PartInRay(player);
      if (part != nullptr && !player.targets.empty() && part != player.targets[0].Get()) break;
      Frame();
    }
    Tap();
    for (int i = 0; i < Frames(20) && player.deadeye; ++i) Frame();
    return !player.deadeye;
  }

  bool PlayOneCycle(PlayerCtrl& player, const EnemyScript& enemy) { return AimAndMark(player, enemy) && Fire(player); }

  int frames = 0;

 private:
  [[nodiscard]] static Vec3 Flat(Vec3 v) { return glm::normalize(Vec3{v.x, 0, v.z}); }
  [[nodiscard]] int Frames(float seconds) const { return static_cast<int>(seconds / frameSec_); }

  World& world_;
  float frameSec_;
};

}  // namespace qd::playertest
