#include "game/flow/CourseBuilder.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scratch.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/effects/SetColor.h"
#include "game/enemies/ExlpodeMe.h"
#include "game/enemies/ResetMyParts.h"
#include "game/flow/GameMgr.h"
#include "game/flow/SectionData.h"

namespace qd {

namespace {

constexpr float kSectionLengthZ = 15;       // units between two placed sections
constexpr int kStartingActiveSections = 3;  // sections numbered below this start active
constexpr float kThemeFadeSec = 0.5f;       // walls, ground and background to a new theme

// The walls below `root`: colour setters whose parent is tagged "StaticEnv".
template <class F>
void ForEachWall(const GameObject& root, F&& wall) {
  Scratch<SetColor*> setters;
  root.GetComponentsInChildren(*setters, true);
  for (SetColor* setter : *setters) {
    const Transform* parent = setter->transform().parent();
    if (parent != nullptr && parent->CompareTag("StaticEnv")) wall(*setter);
  }
}

}  // namespace

// ---- drawing ------------------------------------------------------------------------

void CourseBuilder::Clear() {
  ++courseSerial_;
  ++courseId_;
  runnerFrom_ = -1;
  course_.clear();
  laid_.clear();  // a course not torn down (never, in play) is left as it stands
  courseColoured_ = false;
}

bool CourseBuilder::Build(int levelNum) {
  // The lists that restoring the passed sections walks with, ready before play needs them.
  Scratch<ResetMyParts*>::Warm();
  Scratch<ExlpodeMe*>::Warm();
  Clear();
  std::vector<LevelData>& levels = mgr_.levelsData;
  if (levels.empty()) return false;
  // Past the configured levels the count goes on, and the configured ones play in turn.
  const int configured = static_cast<int>(levels.size());
  LevelData& level = levels[static_cast<size_t>(((levelNum % configured) + configured) % configured)];
  LevelData& current = mgr_.CurrentLevelData;
  current = level;
  Transform* root = current.rootSection.Get();
  if (root == nullptr) return false;
  float z = current.posZSectionStart;

  // The whole course is drawn now; its sections are laid below and over the next frames.
  if (current.randomCreation) {
    DrawRandomCourse(level.sectionEnviroments, z);
  } else {
    DrawFixedCourse(z);
  }
  if (const Ref<GameObject>& boss = current.sectionBoss.sectionPrefabs) {
    DrawSection(boss, 0, z);
    // The number of the section root's children once the boss is attached: one more than
    // the ordinary sections' count, so the boss's number leaves a gap of one.
    course_.back().number = root->childCount() + static_cast<int>(course_.size());
  }
  CountDrawnCourse();
  PickTheme();

  // The starting activation first (it lays the sections it shows): a wall whose section
  // starts hidden takes the theme at once, since hiding a section stops its walls' fades
  // after their first step.
  ResetActivation();
  ColourCourse(*root);
  courseColoured_ = true;
  LayWithinFrameBudget();
  if (sectionsToLay() > 0) mgr_.StartCoroutine(LayCourse(courseId_));
  return true;
}

void CourseBuilder::DrawRandomCourse(std::vector<SectionEnviroment>& pool, float& z) {
  LevelData& current = mgr_.CurrentLevelData;
  int offset = 0;
  if (const Ref<GameObject>& first = current.sectionFirst.sectionPrefabs) {
    DrawSection(first, 0, z);
    offset = 1;
  }
  // The configured pool keeps the shuffled order.
  const int count = static_cast<int>(pool.size());
  for (int i = 0; i < count; ++i) {
    std::swap(pool[static_cast<size_t>(i)], pool[static_cast<size_t>(Random::Range(0, count))]);
  }
  current.sectionEnviroments = pool;
  for (int k = 1; count > 0 && k <= current.numOfSections; ++k) {
    if (const Ref<GameObject>& t = pool[static_cast<size_t>(Random::Range(0, count))].sectionPrefabs) {
      DrawSection(t, k - 1 + offset, z);
    }
  }
}

void CourseBuilder::DrawFixedCourse(float& z) {
  int number = 0;
  for (const SectionEnviroment& entry : mgr_.CurrentLevelData.sectionEnviroments) {
    if (entry.sectionPrefabs) DrawSection(entry.sectionPrefabs, number, z);
    ++number;
  }
}

void CourseBuilder::DrawSection(const Ref<GameObject>& sectionTemplate, int number, float& z) {
  z += kSectionLengthZ;
  DrawnSection drawn;
  drawn.sectionTemplate = sectionTemplate;
  drawn.number = number;
  drawn.z = z;
  course_.push_back(drawn);
}

void CourseBuilder::CountDrawnCourse() {
  // The level's total is the sum of its sections' counts, hidden sections included. An
  // enemy on an object that is inactive inside its template can never be shot, so it is
  // counted by neither. Each template is looked at once.
  std::unordered_map<const GameObject*, std::pair<int, int>> looked;  // enemies, objects
  int enemies = 0;
  for (DrawnSection& drawn : course_) {
    const GameObject& t = *drawn.sectionTemplate;
    auto [it, isNew] = looked.try_emplace(&t, 0, 0);
    if (isNew) {
      int objects = 0;
      t.VisitTree(true, [&objects](const GameObject& /*o*/) {
        ++objects;
        return true;
      });
      it->second = {t.GetComponent<SectionData>() != nullptr ? SectionData::CountEnemies(t) : 0, objects};
    }
    drawn.enemies = it->second.first;
    drawn.objects = it->second.second;
    enemies += drawn.enemies;
  }
  mgr_.CurrentLevelData.numOfEnemiesLevel = enemies;
  levelTotal_ = enemies;
  Log::Info("Level ENEMIES:" + std::to_string(enemies));
  Log::Info("SECTION --> GENERATED");
}

void CourseBuilder::PickTheme() {
  // The last theme of the list is never drawn.
  const std::vector<SectionColors>& themes = mgr_.sectionColors;
  if (themes.empty()) return;
  const int count = static_cast<int>(themes.size());
  mgr_.CurrentSectionColor = themes[static_cast<size_t>(Random::Range(0, count - 1))];
}

// ---- laying -------------------------------------------------------------------------

void CourseBuilder::LaySection() {
  const size_t index = laid_.size();
  LevelData& current = mgr_.CurrentLevelData;
  Transform* root = current.rootSection.Get();
  if (index >= course_.size() || root == nullptr) return;
  const DrawnSection& drawn = course_[index];
  ObjectsLaidThisFrame() += drawn.objects;
  const GameObject* sectionTemplate = drawn.sectionTemplate.Get();
  if (sectionTemplate == nullptr) {  // its template went away: the place stays empty
    laid_.emplace_back();
    return;
  }
  GameObject& section = mgr_.world().Instantiate(*sectionTemplate, Vec3{0, 0, 0}, Quat{1, 0, 0, 0});
  section.SetActive(true);
  section.transform().SetParent(root, true);
  section.transform().SetLocalPosition({0, 0, drawn.z});
  // Laid after the starting activation: hidden until the course ahead reaches it.
  if (courseColoured_) section.SetActive(false);
  if (SectionData* data = section.GetComponent<SectionData>()) {
    data->SectionNumber = drawn.number;
    data->InitData();  // counted now: a section hidden until later knows what it holds
    // A copy that counts otherwise than its template (a part that hides itself when it
    // wakes) keeps the level's total true to what can be shot.
    const int change = data->NumOfEnemies - drawn.enemies;
    current.numOfEnemiesLevel += change;
    levelTotal_ += change;
  }
  laid_.emplace_back(section);
  if (courseColoured_) ColourWalls(section);
}

void CourseBuilder::LayThrough(int index) {
  const int last = std::min(index, static_cast<int>(course_.size()) - 1);
  while (static_cast<int>(laid_.size()) <= last) LaySection();
}

int& CourseBuilder::ObjectsLaidThisFrame() {
  const uint64_t frame = mgr_.world().time().frameCount;
  if (frame != layingFrame_) {
    layingFrame_ = frame;
    objectsLaidInFrame_ = 0;
  }
  return objectsLaidInFrame_;
}

void CourseBuilder::LayWithinFrameBudget() {
  while (laid_.size() < course_.size()) {
    const int laid = ObjectsLaidThisFrame();
    const int cost = course_[laid_.size()].objects;
    if (laid > 0 && laid > mgr_.layingObjectsPerFrame - cost) break;  // at least one section a frame
    LaySection();
  }
}

Routine CourseBuilder::LayCourse(int id) {
  while (id == courseId_ && sectionsToLay() > 0) {
    co_await NextFrame{};
    if (id == courseId_) LayWithinFrameBudget();
  }
}

int CourseBuilder::enemiesToLay() const {
  int enemies = 0;
  for (size_t i = laid_.size(); i < course_.size(); ++i) enemies += course_[i].enemies;
  return enemies;
}

int CourseBuilder::EnemiesOf(size_t index) const {
  if (index >= laid_.size()) return index < course_.size() ? course_[index].enemies : 0;
  const GameObject* section = laid_[index].Get();
  const SectionData* data = section != nullptr ? section->GetComponent<SectionData>() : nullptr;
  return data != nullptr ? data->NumOfEnemies : 0;
}

void CourseBuilder::TearDown() {
  for (const Ref<GameObject>& ref : laid_) {
    if (GameObject* section = ref.Get()) mgr_.world().Destroy(*section);
  }
  laid_.clear();
  course_.clear();  // sections still to lay (none holding enemies) are not laid
  ++courseSerial_;
  ++courseId_;
}

// ---- the theme ----------------------------------------------------------------------

void CourseBuilder::ColourCourse(const Transform& root) {
  const SectionColors& theme = mgr_.CurrentSectionColor;
  // Walls in sections shown now fade in; walls of hidden sections, or inactive inside their
  // template, cannot run a fade and take the colour at once.
  ForEachWall(root.gameObject(), [&theme](SetColor& wall) {
    wall.Color1 = theme.WallColor;
    if (wall.gameObject().activeInHierarchy()) {
      wall.DoChangeColor(kThemeFadeSec);
    } else {
      wall.ChangeColors(theme.WallColor, Color::White());
    }
  });
  const LevelData& current = mgr_.CurrentLevelData;
  if (SetColor* ground = current.groundSetColor.Get()) {
    ground->Color1 = theme.GroundColor;
    ground->DoChangeColor(kThemeFadeSec);
  }
  if (SetColor* background = current.backGroundSetColor.Get()) {
    background->Color1 = theme.fogColor;
    background->DoChangeColor(kThemeFadeSec);
  }
}

void CourseBuilder::ColourWalls(const GameObject& section) {
  const Color wallColor = mgr_.CurrentSectionColor.WallColor;
  ForEachWall(section, [wallColor](SetColor& wall) {
    wall.Color1 = wallColor;
    wall.ChangeColors(wallColor, Color::White());
  });
}

// ---- what is shown ------------------------------------------------------------------

int CourseBuilder::LastSectionToShow() const {
  // The runner crosses every section without enemies up to its next stop; the section after
  // that stop is shown too, as the section two ahead is when one is cleared. Sections not
  // laid yet count what their templates hold.
  const int count = static_cast<int>(course_.size());
  for (int i = runnerFrom_ + 1; i < count; ++i) {
    if (EnemiesOf(static_cast<size_t>(i)) > 0) return std::min(i + 1, count - 1);
  }
  return count - 1;
}

int CourseBuilder::LayCourseToShow() {
  // Laying can change a count (see LaySection), and with it how far the course is shown.
  int last = LastSectionToShow();
  while (last >= static_cast<int>(laid_.size()) && sectionsToLay() > 0) {
    LayThrough(last);
    last = LastSectionToShow();
  }
  return std::min(last, static_cast<int>(laid_.size()) - 1);
}

void CourseBuilder::ShowCourseAhead() {
  const int last = LayCourseToShow();
  for (int i = runnerFrom_ + 1; i <= last; ++i) {
    GameObject* section = laid_[static_cast<size_t>(i)].Get();
    if (section != nullptr && !section->isDestroyed()) section->SetActive(true);
  }
}

void CourseBuilder::ResetActivation() {
  LayThrough(kStartingActiveSections - 1);  // numbered below 3: among the first three
  const int last = LayCourseToShow();
  for (int i = 0; i < static_cast<int>(laid_.size()); ++i) {
    GameObject* section = laid_[static_cast<size_t>(i)].Get();
    if (section == nullptr || section->isDestroyed()) continue;
    SectionData* data = section->GetComponent<SectionData>();
    if (data == nullptr) continue;
    data->SectionActive = false;
    const bool ahead = i >= runnerFrom_ && i <= last;
    section->SetActive(data->SectionNumber < kStartingActiveSections || ahead);
  }
}

// ---- the runner's stops and deaths --------------------------------------------------

void CourseBuilder::RecountAfterDeath() {
  for (const Ref<GameObject>& ref : laid_) {
    GameObject* section = ref.Get();
    SectionData* data = section != nullptr && !section->isDestroyed() ? section->GetComponent<SectionData>() : nullptr;
    // A section hidden since it was last counted holds what it held then: a death costs
    // what the runner has seen, not the whole course.
    if (data != nullptr && (section->activeInHierarchy() || data->shownOrHiddenSinceCounted())) data->InitData();
  }
  ++courseSerial_;
}

void CourseBuilder::RunnerStoppedAt(const GameObject& current) {
  for (size_t i = 0; i < laid_.size(); ++i) {
    if (laid_[i].Get() == &current) runnerFrom_ = static_cast<int>(i);
  }
}

Routine CourseBuilder::RestorePassedSections() {
  const int serial = courseSerial_;
  co_await NextFrame{};
  for (size_t i = 0; serial == courseSerial_ && i < laid_.size(); ++i) {
    const Ref<GameObject> ref = laid_[i];
    const SectionData* current = GameMgr::CurrentSectionData.Get();
    GameObject* section = ref.Get();
    SectionData* data = section != nullptr ? section->GetComponent<SectionData>() : nullptr;
    if (current == nullptr) break;
    if (data == nullptr || data->SectionNumber < 1 || data->SectionNumber >= current->SectionNumber) continue;
    // A section hidden already was restored when it was hidden.
    if (!section->activeSelf()) continue;
    {
      Scratch<ResetMyParts*> parts;
      section->GetComponentsInChildren(*parts, true);
      for (ResetMyParts* p : *parts) p->ResetBomb();
      Scratch<ExlpodeMe*> bombs;
      section->GetComponentsInChildren(*bombs, true);
      for (ExlpodeMe* bomb : *bombs) bomb->ResetBomb();
    }
    data->SectionActive = false;
    data->InitData();
    co_await WaitForSeconds{0.5f};
    if (serial != courseSerial_) break;
    if (GameObject* still = ref.Get(); still != nullptr && !still->isDestroyed()) still->SetActive(false);
  }
}

}  // namespace qd
