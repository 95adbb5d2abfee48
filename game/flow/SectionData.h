#pragma once
// One section of the course: the root of a section template carries it. It knows the
// section's number along the course, how many enemies it still holds, whether the player
// is engaged in it, the boss's lives (boss section) and an optional confetti effect that
// plays when the boss dies. The enemies standing in it know it as a CourseSection.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/core/CourseSection.h"

namespace qd {

class ParticleSystem;

class SectionData final : public CourseSection {
  QD_COMPONENT(SectionData)

 public:
  int SectionNumber = 0;     // set by GameMgr when the section is placed; grows along the course
  int NumOfEnemies = 0;      // enemies left; counted by InitData, decreased by GameMgr per kill
  bool SectionActive = false;  // the player stopped here and the section was not reset since
  Ref<ParticleSystem> confettiParticle;  // may be empty; meant for the boss section
  int BossLives = 0;         // boss section: the boss's lives

  static void DescribeFields(FieldList<SectionData>& f);

  [[nodiscard]] int bossLives() const override { return BossLives; }
  // The section in which the player last stopped (what CourseSection::Stopped() tells the
  // folders below); set by its SectionStop.
  [[nodiscard]] static SectionData* Current() { return static_cast<SectionData*>(stopped_.Get()); }
  static void SetCurrent(SectionData* section) { stopped_ = section; }

  // Clears SectionActive and counts the enemies again: those tagged "Enemy" on objects that
  // are active within the section, whether the section itself is shown or hidden. Every
  // enemy counted may stand up again at its next revival, a downed one included.
  void InitData();
  // What InitData counts below `sectionRoot` (a placed section, or a section template,
  // which its copies count the same).
  [[nodiscard]] static int CountEnemies(const GameObject& sectionRoot);
  // Shown or hidden since InitData last counted: only such a section's count can have
  // changed (kills happen in shown sections), so a hidden one that is not needs no recount.
  [[nodiscard]] bool shownOrHiddenSinceCounted() const { return shownOrHiddenSinceCounted_; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool shownOrHiddenSinceCounted_ = false;

  void PlayerIsDead(bool state);
  void OnEnemyDead(bool bossIsDead);
};

}  // namespace qd
