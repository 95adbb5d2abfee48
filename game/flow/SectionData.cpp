#include "game/flow/SectionData.h"

#include "engine/core/scratch.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "game/enemies/EnemyScript.h"
#include "game/player/PlayerCtrl.h"

namespace qd {

namespace {

// Active on its own and through every parent up to the section root, which may be hidden.
bool ActiveWithin(const GameObject& object, const Transform& sectionRoot) {
  for (const Transform* t = &object.transform(); t != nullptr && t != &sectionRoot; t = t->parent()) {
    if (!t->gameObject().activeSelf()) return false;
  }
  return true;
}

// Alive or down, every enemy on an object active within the section counts: a hidden
// section keeps the count it will have when it is shown.
template <class F>
void ForEachCountedEnemy(const GameObject& sectionRoot, F&& counted) {
  Scratch<EnemyScript*> enemies;
  sectionRoot.GetComponentsInChildren(*enemies, true);
  for (EnemyScript* enemy : *enemies) {
    if (enemy->CompareTag("Enemy") && ActiveWithin(enemy->gameObject(), sectionRoot.transform())) counted(*enemy);
  }
}

}  // namespace

void SectionData::DescribeFields(FieldList<SectionData>& f) {
  f.Add("confettiParticle", &SectionData::confettiParticle).Add("BossLives", &SectionData::BossLives).Limit(0, 10000);
}

void SectionData::Start() {
  if (ParticleSystem* confetti = confettiParticle.Get()) confetti->gameObject().SetActive(false);
  InitData();
}

void SectionData::OnEnable() {
  shownOrHiddenSinceCounted_ = true;
  PlayerCtrl::OnPlayerDead.Add<&SectionData::PlayerIsDead>(this);
  EnemyScript::OnEnemyDead.Add<&SectionData::OnEnemyDead>(this);
}

void SectionData::OnDisable() {
  shownOrHiddenSinceCounted_ = true;
  PlayerCtrl::OnPlayerDead.Remove<&SectionData::PlayerIsDead>(this);
  EnemyScript::OnEnemyDead.Remove<&SectionData::OnEnemyDead>(this);
}

void SectionData::InitData() {
  SectionActive = false;
  NumOfEnemies = 0;
  shownOrHiddenSinceCounted_ = false;
  ForEachCountedEnemy(gameObject(), [this](EnemyScript& enemy) {
    NumOfEnemies += 1;
    enemy.CountedAgain();
  });
}

int SectionData::CountEnemies(const GameObject& sectionRoot) {
  int count = 0;
  ForEachCountedEnemy(sectionRoot, [&count](const EnemyScript& /*enemy*/) { ++count; });
  return count;
}

void SectionData::PlayerIsDead(bool state) {
  if (state) InitData();
}

void SectionData::OnEnemyDead(bool bossIsDead) {
  ParticleSystem* confetti = confettiParticle.Get();
  if (!bossIsDead || confetti == nullptr) return;
  confetti->gameObject().SetActive(true);
  confetti->Play();
}

}  // namespace qd
