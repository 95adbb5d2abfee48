/*
 * Handles what a shot does to an object and how an enemy answers a player's miss. ShootMe sends
 * ragdolls to Ragdoll, bombs to their ExlpodeMe, and gives other props a push. Ragdoll scores the
 * hit, takes a life and, at the last one, sets `aimed` and raises the death events. ResetMe,
 * started on enable and on the player's death, stands the enemy up again unless its kill was
 * counted. It relies on the parent and section that Start looks up.
 */
#include "game/enemies/EnemyScript.h"

#include <string_view>

#include "engine/animation/animator.h"
#include "engine/core/scratch.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tweens.h"
#include "game/audio/GameSound.h"
#include "game/core/CourseSection.h"
#include "game/core/PlayerBody.h"
#include "game/effects/AimScript.h"
#include "game/enemies/ExlpodeMe.h"

namespace qd {

namespace {

// Pushes along the player's forward direction, by what was hit.
constexpr float kPropPush = 30;
constexpr float kHitPush = 40;
constexpr float kDownPush = 50;

// CheckBodyPart spells these two values out again in its "+30" and "+10" texts, so change both
// together.
constexpr int kHeadPoints = 30;
constexpr int kLimbPoints = 10;
constexpr int kTextGain = 1;    // floating-text type of a limb hit
constexpr int kTextStrong = 2;  // floating-text type of a head hit

constexpr int kHitTrigger = Animator::StringToHash("Hit");

constexpr float kFireDelaySec = 0.5f;  // from the "Shoot" trigger to the muzzle flash
constexpr float kFlashSec = 1.0f;

bool Holds(std::string_view name, std::string_view word) { return name.find(word) != std::string_view::npos; }

}  // namespace

EnemyScript::EnemyScript() : shootAnim_(Animator::StringToHash("Shoot")) {}

void EnemyScript::CheckContent(const EnemyScript& self, ContentProblems& problems) {
  // Ragdoll returns at once for a non-ragdoll, and the death event is raised nowhere but there.
  if (self.CompareTag("Enemy") && !self.IsRagDoll) {
    problems.Report("IsRagDoll", "IsRagDoll: '" + self.gameObject().name +
                                     "' is tagged Enemy but is no ragdoll, so it could never go down and its section "
                                     "never be cleared");
  }
  if (self.CompareTag("Bomb") && self.GetComponent<ExlpodeMe>() == nullptr) {
    problems.Report("", "'" + self.gameObject().name + "' is tagged Bomb but has no ExlpodeMe, so it would take shots "
                        "and never go off");
  }
}

void EnemyScript::DescribeFields(FieldList<EnemyScript>& f) {
  f.Add("Lives", &EnemyScript::Lives)
      .Limit(0, 10000)
      .Add("IsRagDoll", &EnemyScript::IsRagDoll)
      .Add("aimed", &EnemyScript::aimed)
      .Add("muzzle", &EnemyScript::muzzle)
      .Add("hitVfx", &EnemyScript::hitVfx);
  f.Method("ShootPlayer", &EnemyScript::ShootPlayer);
}

void EnemyScript::OnEnable() {
  StartCoroutine(ResetMe());
  PlayerEvents::OnPlayerMissedTarget.Add<&EnemyScript::OnPlayerMissed>(this);
  PlayerEvents::OnPlayerDead.Add<&EnemyScript::OnPlayerDied>(this);
}

void EnemyScript::OnDisable() {
  PlayerEvents::OnPlayerMissedTarget.Remove<&EnemyScript::OnPlayerMissed>(this);
  PlayerEvents::OnPlayerDead.Remove<&EnemyScript::OnPlayerDied>(this);
}

void EnemyScript::Awake() { FindBodies(); }

void EnemyScript::FindBodies() {
  // When the course is laid (its sections are active then), so that a section shown in
  // play does not reach the heap: the bodies, and room on every part for the hit effect.
  // Start looks again when there were none yet (parts added after the script).
  rbs_.clear();
  Scratch<Rigidbody*> bodies;
  gameObject().GetComponentsInChildren(*bodies);
  rbs_.reserve(bodies->size());
  for (Rigidbody* rb : *bodies) rbs_.emplace_back(rb);
  if (hitVfx) {
    for (const Ref<Rigidbody>& rb : rbs_) rb->transform().ReserveChildren(rb->transform().children().size() + 1);
  }
  // The hit effect and the muzzle flash are hidden until play shows them.
  for (GameObject* effect : {hitVfx.Get(), muzzle.Get()}) {
    if (effect == nullptr) continue;
    Scratch<ParticleSystem*> systems;
    // `true` includes inactive objects; without it the systems of a hidden effect would be passed
    // over.
    effect->GetComponentsInChildren(*systems, true);
    for (ParticleSystem* system : *systems) system->ReserveParticles();
  }
}

void EnemyScript::Start() {
  anim_ = GetComponent<Animator>();
  shooter_ = world().FindObjectOfType<PlayerBody>();
  aimingScript_ = GetComponent<AimScript>();
  if (rbs_.empty()) FindBodies();
  myParent_ = transform().parent();
  if (Transform* parent = myParent_.Get()) {
    mySection_ = parent->GetComponent<CourseSection>();
    IamTheBoss_ = parent->CompareTag("BossSection");
  }
  if (IamTheBoss_) {
    if (const CourseSection* section = mySection_.Get()) Lives = section->bossLives();
    OnBossAppeared.Raise();
  }
  // Makes the bodies kinematic and enables the animator, so the animation holds the pose until a
  // hit. The point is not used when the state is false.
  if (IsRagDoll) Ragdoll(false, transform());
}

void EnemyScript::ShootMe(Transform& point) {
  if (IsRagDoll) {
    Ragdoll(true, point);
    return;
  }
  if (CompareTag("Bomb")) {
    if (ExlpodeMe* bomb = GetComponent<ExlpodeMe>()) bomb->Explode();
    return;
  }
  // The bodies are released before the push because a kinematic body does not respond to forces.
  for (const Ref<Rigidbody>& rb : rbs_) {
    if (Rigidbody* body = rb.Get()) body->SetKinematic(false);
  }
  PushPart(point, kPropPush);
}

// With `state` false the enemy is put back under its animator; with true, one hit is processed. At
// 3 lives the first two hits leave 2 and 1 and play the hit animation, and the third leaves 0 and
// takes the enemy down. Later hits find `aimed` set: they still score and push, but cost no life
// and raise no second death.
void EnemyScript::Ragdoll(bool state, Transform& point) {
  if (!IsRagDoll) return;
  for (const Ref<Rigidbody>& rb : rbs_) {
    if (Rigidbody* body = rb.Get()) body->SetKinematic(!state);
  }
  if (!state) {
    if (Animator* animator = anim_.Get()) animator->SetEnabled(true);
    return;
  }
  // A hit by a blast is heard as the blast itself.
  if (!ExlpodeMe::BlastUnderway()) {
    PlayGameSound(Holds(point.gameObject().name, "Head") ? GameSound::kHeadHit : GameSound::kBodyHit, point.position());
  }
  if (aimed) {
    PushPart(point, kDownPush);
    CheckBodyPart(point);
    return;
  }

  CheckBodyPart(point);
  --Lives;
  PushPart(point, kHitPush);
  if (GameObject* vfx = hitVfx.Get()) {
    const Vec3 partLocal = point.localPosition();
    vfx->transform().SetParent(&point, true);
    vfx->transform().SetLocalPosition(partLocal);
    vfx->SetActive(true);
  }
  if (Lives > 0) {
    if (Animator* animator = anim_.Get()) animator->SetTrigger(kHitTrigger);
  } else {
    if (Animator* animator = anim_.Get()) animator->SetEnabled(false);
    // Set before the events go out, so a listener that hits this enemy again takes the short
    // branch above and cannot count the death twice.
    aimed = true;
    killCounted_ = CompareTag("Enemy");
    if (IamTheBoss_) OnBossBarDone.Raise();
    // dying_ names the enemy whose death is being announced. A listener may bring down another
    // enemy, which sets it in turn, so the earlier value is put back after each announcement.
    EnemyScript* const outer = dying_;
    dying_ = this;
    OnEnemyDead.Raise(IamTheBoss_);
    dying_ = outer;
  }
  // Comes last, after the life is taken, so a killing hit on a boss raises OnBossBarDone,
  // OnEnemyDead and then this.
  if (IamTheBoss_) OnBossHit.Raise();
}

void EnemyScript::ShootPlayer() {
  if (AimScript* aim = aimingScript_.Get()) aim->Target = nullptr;
  PlayerEvents::OnPlayerShot.Raise();
}

// Scores by a case-sensitive search in the part's object name. Head is tested first, so a name
// holding both "Head" and "Arm" gives 30; "LeftArm" gives 10, and a name with none of the words
// gives neither points nor text.
void EnemyScript::CheckBodyPart(Transform& hittedTrans) {
  const std::string& name = hittedTrans.gameObject().name;
  int points = 0;
  int textType = 0;
  const char* text = nullptr;
  if (Holds(name, "Head")) {
    points = kHeadPoints;
    textType = kTextStrong;
    text = "+30";
  } else if (Holds(name, "Leg") || Holds(name, "Arm")) {
    points = kLimbPoints;
    textType = kTextGain;
    text = "+10";
  } else {
    return;
  }
  OnPartScored.Raise(points);
  FloatingTextEvents::OnTextAsked.Raise(textType, hittedTrans.position(), text);
}

void EnemyScript::OnPlayerMissed() {
  if (!IsRagDoll || aimed) return;
  const CourseSection* current = CourseSection::Stopped();
  // Of all the enemies hearing the miss, just those directly under the section the player is
  // stopped at shoot back.
  if (current == nullptr || myParent_.Get() != &current->transform()) return;

  // The sequence can outlast this enemy, so its callbacks capture a reference and resolve it each
  // time instead of holding `this`.
  Ref<EnemyScript> self(this);
  // Counted from the miss, the trigger fires at 0 s, the muzzle comes on at 0.5 s and goes off at
  // 1.5 s.
  Tweens::Sequence()
      .AppendCallback([self] {
        EnemyScript* me = self.Get();
        if (me == nullptr) return;
        if (Animator* animator = me->anim_.Get()) animator->SetTrigger(me->shootAnim_);
      })
      .AppendInterval(kFireDelaySec)
      .AppendCallback([self] {
        if (EnemyScript* me = self.Get(); me != nullptr && me->muzzle) me->muzzle->SetActive(true);
      })
      .AppendInterval(kFlashSec)
      .AppendCallback([self] {
        if (EnemyScript* me = self.Get(); me != nullptr && me->muzzle) me->muzzle->SetActive(false);
      });
  // Runs at the call rather than inside the sequence, so the bone starts turning to the player
  // before the muzzle flash. ShootPlayer clears the target again.
  if (AimScript* aim = aimingScript_.Get()) {
    if (PlayerBody* player = shooter_.Get()) aim->Target = &player->transform();
  }
}

void EnemyScript::OnPlayerDied(bool obj) {
  if (!obj) return;
  StartCoroutine(ResetMe());
  if (IamTheBoss_) OnBossBarDone.Raise();
}

Routine EnemyScript::ResetMe() {
  co_await waitReset_;
  Transform* parent = myParent_.Get();
  // A kill that counted stays down until the section counts the enemy again.
  if (parent == nullptr || killCounted_) co_return;
  Ragdoll(false, transform());
  aimed = false;
  const CourseSection* section = mySection_.Get();
  // A boss gets its section's lives back; any other enemy restarts with a single life, whatever
  // Lives held before.
  Lives = parent->CompareTag("BossSection") && section != nullptr ? section->bossLives() : 1;
  if (GameObject* vfx = hitVfx.Get()) vfx->SetActive(false);
}

// The push follows the player's facing, not the line from player to part. An impulse changes speed
// by strength over mass: 50 on a body of mass 10 adds 5 units per second. A part without its own
// rigidbody gets no push, though its hit has the other effects.
void EnemyScript::PushPart(Transform& point, float strength) {
  Rigidbody* body = point.GetComponent<Rigidbody>();
  const PlayerBody* player = shooter_.Get();
  if (body == nullptr || player == nullptr) return;
  body->AddForce(player->transform().forward() * strength, ForceMode::Impulse);
}

}  // namespace qd
