#include "game/flow/SectionData.h"

#include "engine/core/scratch.h"
#include "game/enemies/EnemyScript.h"
#include "game/player/PlayerCtrl.h"

namespace qd {

void SectionData::DescribeFields(FieldList<SectionData>& f) {
  f.Add("confettiParticle", &SectionData::confettiParticle).Add("BossLives", &SectionData::BossLives).Limit(0, 10000);
}

void SectionData::Start() {
  if (ParticleSystem* confetti = confettiParticle.Get()) confetti->gameObject().SetActive(false);
  InitData();
}

void SectionData::OnEnable() {
  PlayerCtrl::OnPlayerDead.Add<&SectionData::PlayerIsDead>(this);
  EnemyScript::OnEnemyDead.Add<&SectionData::OnEnemyDead>(this);
}

void SectionData::OnDisable() {
  PlayerCtrl::OnPlayerDead.Remove<&SectionData::PlayerIsDead>(this);
  EnemyScript::OnEnemyDead.Remove<&SectionData::OnEnemyDead>(this);
}

void SectionData::InitData() {
  SectionActive = false;
  NumOfEnemies = 0;
  // Alive or down, every enemy standing on an active object counts.
  Scratch<EnemyScript*> enemies;
  gameObject().GetComponentsInChildren(*enemies, false);
  for (const EnemyScript* enemy : *enemies) {
    if (enemy->CompareTag("Enemy")) NumOfEnemies += 1;
  }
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
