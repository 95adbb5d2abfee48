#pragma once
// Every shootable object of a section: a ragdoll enemy (IsRagDoll), a bomb (tagged "Bomb",
// with an ExlpodeMe beside it) or a breakable prop (neither).
//
// The object sits directly under a section root (the object with a CourseSection, the
// level's SectionData); under the root tagged "BossSection" it is the boss. Its body parts
// are children with a Rigidbody (kinematic while the enemy stands) and a collider tagged
// "Target". A hit on a part whose name holds "Head" scores 30, "Arm" or "Leg" 10. A miss
// makes the standing enemies of the section the player stopped in (CourseSection::Stopped())
// fire; the "Shoot" animation calls ShootPlayer through an animation event; an AimScript
// beside the enemy, if any, turns its bone toward the player (the scene's PlayerBody) from
// the miss until that shot. Every enemy stands up again 3 seconds after it is enabled and
// 3 seconds after each death of the player, except an enemy tagged "Enemy" whose kill has
// been counted: that one stays down until its section counts it again
// (SectionData::InitData, at a death or when a passed section is restored).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "game/core/GameEvents.h"

namespace qd {

class AimScript;
class Animator;
class CourseSection;
class PlayerBody;
class Rigidbody;
class Transform;

class EnemyScript final : public Component, public EnemyEvents {
  QD_COMPONENT(EnemyScript)

 public:
  // Settings
  int Lives = 1;           // hits before it is down; the boss takes its section's BossLives
  bool IsRagDoll = false;  // a ragdoll enemy (else a bomb or a prop)
  bool aimed = false;      // down: written by the code only; cleared by the revival
  // VFX
  Ref<GameObject> muzzle;  // muzzle flash, shown for 1 second while firing
  Ref<GameObject> hitVfx;  // moved onto the part last hit and shown

  // Its events (OnEnemyDead, the boss bar's, the body-part scores) are those of
  // EnemyEvents (game/core/GameEvents.h).
  // The enemy whose death OnEnemyDead is reporting, while its handlers run; else null.
  [[nodiscard]] static EnemyScript* Dying() { return dying_; }

  EnemyScript();
  static void DescribeFields(FieldList<EnemyScript>& f);
  // At load: an enemy (tagged "Enemy") is a ragdoll, which alone can go down, and a bomb
  // (tagged "Bomb") has its ExlpodeMe, which alone makes it go off.
  static void CheckContent(const EnemyScript& self, ContentProblems& problems);

  // A hit on the part `point` (a transform at or below this object): from the player's
  // shots and from bomb blasts.
  void ShootMe(Transform& point);
  // true: goes ragdoll and takes a hit on `point`; false: stands up (kinematic parts,
  // animator on). Ragdoll enemies only.
  void Ragdoll(bool state, Transform& point);
  // The animation event of the shooting clip: kills the player.
  void ShootPlayer();
  // Scores a hit by the part's name.
  void CheckBodyPart(Transform& hittedTrans);

  // Its section counted it again: the next revival may stand it up.
  void CountedAgain() { killCounted_ = false; }
  // Down with its kill counted, and not counted again since.
  [[nodiscard]] bool KillCounted() const { return killCounted_; }

  [[nodiscard]] bool IamTheBoss() const { return IamTheBoss_; }
  // The section the enemy stands in (its parent's), once started; else null.
  [[nodiscard]] CourseSection* MySection() const { return mySection_.Get(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void OnPlayerMissed();
  void OnPlayerDied(bool obj);
  Routine ResetMe();
  void PushPart(Transform& point, float strength);

  void FindBodies();
  std::vector<Ref<Rigidbody>> rbs_;  // the object's and its active descendants', at start
  Ref<Animator> anim_;
  Ref<PlayerBody> shooter_;
  Ref<AimScript> aimingScript_;  // may be empty: turns a bone toward the player while firing
  int shootAnim_ = 0;  // hash of "Shoot", taken at construction
  Ref<Transform> myParent_;
  WaitForSeconds waitReset_{3.0f};  // scaled seconds, shared by every revival
  Ref<CourseSection> mySection_;
  bool IamTheBoss_ = false;
  bool killCounted_ = false;
  static inline EnemyScript* dying_ = nullptr;
};

}  // namespace qd
