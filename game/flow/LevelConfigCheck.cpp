#include "game/flow/LevelConfigCheck.h"

#include <filesystem>
#include <set>
#include <string>

#include "engine/content/content.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "game/flow/GameMgr.h"
#include "game/flow/SectionData.h"
#include "game/flow/SectionStop.h"

namespace qd {

namespace {

bool HasStopTrigger(const GameObject& section) {
  const Transform& root = section.transform();
  for (int i = 0; i < root.childCount(); ++i) {
    if (root.GetChild(i).GetComponent<SectionStop>() != nullptr) return true;
  }
  return false;
}

// The file a section template came from: the one that gave its root's settings, or else
// where a template of that name is read from.
std::string TemplateFile(const GameObject& section) {
  for (const auto& c : section.components()) {
    if (const ContentPlace* place = c->contentPlace(); place != nullptr && !place->file.empty()) return place->file;
  }
  return (std::filesystem::path(Content::root()) / ("templates/" + section.name + ".json")).generic_string();
}

// One section template named at `place`; each template is reported once, where it is first
// named. An empty reference was reported where it failed to resolve, or is left to others.
void CheckSection(const SectionEnviroment& entry, const std::string& place, std::set<const GameObject*>& seen,
                  ContentProblems& problems) {
  const GameObject* section = entry.sectionPrefabs.Get();
  if (section == nullptr || !seen.insert(section).second) return;
  // What is missing is fixed in the template, so its file is named as well as the place
  // that uses it.
  const std::string name = "section template '" + section->name + "' (" + TemplateFile(*section) + ")";
  if (section->GetComponent<SectionData>() == nullptr) {
    problems.Report(place, name + " has no SectionData on its root, so it cannot be counted or numbered");
  }
  if (!HasStopTrigger(*section)) {
    problems.Report(place, name + " has no stop trigger (a SectionStop on a child of its root): the runner would never "
                               "stop in it");
  }
}

// What a level needs to be played at all: a section root to lay the course under, sections
// (or a pool to draw `numOfSections` from) and a boss; an entry naming no template would be
// skipped without a word.
void CheckCourse(const LevelData& level, const std::string& at, ContentProblems& problems) {
  if (level.rootSection.Get() == nullptr) {
    problems.Report(at + "rootSection", "rootSection: no section root, so the course would have nowhere to be laid out");
  }
  if (level.sectionBoss.sectionPrefabs.Get() == nullptr) {
    problems.Report(at + "sectionBoss/sectionPrefabs", "sectionBoss: no boss section template; a level ends with its boss");
  }
  const bool drawsSections = level.randomCreation && level.numOfSections > 0;
  if (level.sectionEnviroments.empty() && (drawsSections || !level.randomCreation)) {
    problems.Report(at + "sectionEnviroments",
                    drawsSections ? "sectionEnviroments: numOfSections is " + std::to_string(level.numOfSections) +
                                        " but there are no sections to draw from"
                                  : "sectionEnviroments: no sections, so the level would be the boss alone");
  }
  for (size_t j = 0; j < level.sectionEnviroments.size(); ++j) {
    if (level.sectionEnviroments[j].sectionPrefabs.Get() == nullptr) {
      problems.Report(at + "sectionEnviroments/" + std::to_string(j) + "/sectionPrefabs",
                      "sectionEnviroments[" + std::to_string(j) + "]: no section template (give {\"template\": \"Name\"})");
    }
  }
}

}  // namespace

void CheckLevelConfig(const GameMgr& mgr, ContentProblems& problems) {
  if (mgr.levelsData.empty()) problems.Report("levelsData", "the list of levels is empty: a game needs at least one");
  if (mgr.sectionColors.empty()) {
    problems.Report("sectionColors", "the list of colour themes is empty: a level needs at least one");
  }
  std::set<const GameObject*> seen;
  for (size_t i = 0; i < mgr.levelsData.size(); ++i) {
    const LevelData& level = mgr.levelsData[i];
    const std::string at = "levelsData/" + std::to_string(i) + "/";
    CheckCourse(level, at, problems);
    CheckSection(level.sectionFirst, at + "sectionFirst/sectionPrefabs", seen, problems);
    for (size_t j = 0; j < level.sectionEnviroments.size(); ++j) {
      CheckSection(level.sectionEnviroments[j], at + "sectionEnviroments/" + std::to_string(j) + "/sectionPrefabs", seen,
                   problems);
    }
    CheckSection(level.sectionBoss, at + "sectionBoss/sectionPrefabs", seen, problems);
  }
}

}  // namespace qd
