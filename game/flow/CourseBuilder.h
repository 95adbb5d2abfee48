#pragma once
// The course of the level being played: drawn whole from the level's record when a level
// is generated (templates, numbers, places, the enemies' count, the theme), then laid,
// copied from the templates under the section root, over the level's first frames: the
// sections shown at the start at once, then the rest in order, a frame's worth at a time
// (GameMgr::layingObjectsPerFrame). A section is always laid before it is shown, so a long
// course never makes one long frame and never pops in.
//
// Owned by GameMgr, which reads and writes the level's records (CurrentLevelData,
// CurrentSectionColor) that this builds from; its routines run on GameMgr.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace qd {

class GameMgr;
class GameObject;
class Transform;
struct SectionEnviroment;

class CourseBuilder {
 public:
  explicit CourseBuilder(GameMgr& mgr) : mgr_(mgr) {}

  // Draws the course of level `levelNum` (taken from the configured ones in turn), counts
  // its enemies, picks its theme and shows sections 0 to 2, laying what is shown.
  // False when there is no level to build (no level records, or no section root).
  bool Build(int levelNum);
  // Sections numbered 0 to 2 active, the others hidden; none engaged. The course the
  // runner will cross before its next stop, and the section after that stop, stay shown.
  void ResetActivation();
  // The course up to the runner's next stop and one section beyond it comes into view.
  void ShowCourseAhead();
  // The player died: every section counts its enemies again and a walk over the passed
  // sections ends.
  void RecountAfterDeath();
  // The player stands at the start again.
  void RunnerAtStart() { runnerFrom_ = -1; }
  // The player stopped in the section `current` (its root object).
  void RunnerStoppedAt(const GameObject& current);
  // Destroys every laid section; sections still to lay are dropped.
  void TearDown();
  // The passed sections but section 0 are restored and hidden one after another at
  // half-second intervals. Ends as soon as the course it walks is torn down or replaced.
  Routine RestorePassedSections();

  [[nodiscard]] bool empty() const { return laid_.empty(); }
  [[nodiscard]] int sectionsToLay() const { return static_cast<int>(course_.size() - laid_.size()); }
  [[nodiscard]] int enemiesToLay() const;
  // The level's enemy total, as the course was drawn and as its sections count once laid.
  [[nodiscard]] int levelTotal() const { return levelTotal_; }

 private:
  // A section of the drawn course: what laying it copies, and what it will count.
  struct DrawnSection {
    Ref<GameObject> sectionTemplate;
    int number = 0;
    float z = 0;      // local Z under the section root
    int enemies = 0;  // as SectionData counts them
    int objects = 0;  // in the template's tree: the cost of laying it
  };

  void Clear();
  void DrawRandomCourse(std::vector<SectionEnviroment>& pool, float& z);
  void DrawFixedCourse(float& z);
  void DrawSection(const Ref<GameObject>& sectionTemplate, int number, float& z);
  void CountDrawnCourse();
  void PickTheme();
  void LaySection();           // the next drawn section
  void LayThrough(int index);  // every drawn section up to `index` (clamped) is laid
  void LayWithinFrameBudget();
  [[nodiscard]] int& ObjectsLaidThisFrame();
  // Lays the course as far as it is to be shown now; the index of the last such section.
  int LayCourseToShow();
  Routine LayCourse(int id);
  [[nodiscard]] int EnemiesOf(size_t index) const;  // laid: its count now; else as drawn
  [[nodiscard]] int LastSectionToShow() const;
  void ColourCourse(const Transform& root);
  void ColourWalls(const GameObject& section);

  GameMgr& mgr_;
  std::vector<DrawnSection> course_;  // the current course, in placing order
  std::vector<Ref<GameObject>> laid_;  // its sections laid so far: the first ones of course_
  int levelTotal_ = 0;
  int courseId_ = 0;             // moves on with every course drawn and torn down
  bool courseColoured_ = false;  // sections laid from now on take the theme at once
  uint64_t layingFrame_ = 0;     // the frame objectsLaidInFrame_ counts for
  int objectsLaidInFrame_ = 0;
  // Moves on whenever the course is built or torn down and at every death of the player:
  // a routine walking the passed sections of an earlier run sees it and stops.
  int courseSerial_ = 0;
  // Index in laid_ of the section where the runner last stopped since it stood at the
  // start; -1 while it has not stopped yet.
  int runnerFrom_ = -1;
};

}  // namespace qd
