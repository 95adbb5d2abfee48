// The game's own content with one hostile change each: the game scene does not start, and the
// problem names the file, the place and what is wrong (the program then exits with status 2).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/register_components.h"
#include "engine/content/content.h"
#include "engine/core/world.h"

namespace qd {
namespace {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

struct Case {
  const char* name;
  const char* file;  // under the content folder
  std::function<void(Json&)> change;
  const char* errorFile;
  const char* pointer;
  const char* reason;
};

Json& Level0(Json& config) { return config["components"]["GameMgr"]["levelsData"][0]; }

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"GameMgr taken off the level config", "templates/LevelConfig.json",
       [](Json& j) { j["components"].erase("GameMgr"); }, "scenes/SampleScene.json", "/objects",
       "has a player (PlayerCtrl) but no GameMgr"},
      {"the level taken out of the game scene", "scenes/SampleScene.json",
       [](Json& j) {
         Json kept = Json::array();
         for (Json& o : j["objects"]) {
           if (o.value("instance", "") != "LevelConfig") kept.push_back(o);
         }
         j["objects"] = kept;
       },
       "scenes/SampleScene.json", "/objects", "no GameMgr to lay out its course"},
      {"no section root", "templates/LevelConfig.json", [](Json& j) { Level0(j)["rootSection"] = nullptr; },
       "templates/LevelConfig.json", "/components/GameMgr/levelsData/0/rootSection", "no section root"},
      {"the course starting out of reach", "templates/LevelConfig.json",
       [](Json& j) { Level0(j)["posZSectionStart"] = 1e38; }, "templates/LevelConfig.json",
       "/components/GameMgr/levelsData/0/posZSectionStart", "is outside -1000000 to 1000000"},
      {"no sections", "templates/LevelConfig.json", [](Json& j) { Level0(j)["sectionEnviroments"] = Json::array(); },
       "templates/LevelConfig.json", "/components/GameMgr/levelsData/0/sectionEnviroments", "the boss alone"},
      {"a random course with nothing to draw", "templates/LevelConfig.json",
       [](Json& j) {
         Level0(j)["randomCreation"] = true;
         Level0(j)["numOfSections"] = 3;
         Level0(j)["sectionEnviroments"] = Json::array();
       },
       "templates/LevelConfig.json", "/components/GameMgr/levelsData/0/sectionEnviroments",
       "numOfSections is 3 but there are no sections to draw from"},
      {"a hundred thousand sections", "templates/LevelConfig.json",
       [](Json& j) {
         Level0(j)["randomCreation"] = true;
         Level0(j)["numOfSections"] = 100000;
       },
       "templates/LevelConfig.json", "/components/GameMgr/levelsData/0/numOfSections", "is outside 0 to 500"},
      {"a section without a template", "templates/LevelConfig.json",
       [](Json& j) { Level0(j)["sectionEnviroments"][0]["sectionPrefabs"] = nullptr; }, "templates/LevelConfig.json",
       "/components/GameMgr/levelsData/0/sectionEnviroments/0/sectionPrefabs", "no section template"},
      {"a boss section that cannot be numbered", "templates/LevelConfig.json",
       [](Json& j) { Level0(j)["sectionBoss"]["sectionPrefabs"] = Json{{"template", "Crosshair"}}; },
       "templates/LevelConfig.json", "/components/GameMgr/levelsData/0/sectionBoss/sectionPrefabs",
       "'Crosshair' has no SectionData"},
      {"a huge text pool", "templates/FloatingText.json",
       [](Json& j) { j["components"]["FloatingText"]["poolSize"] = 2147483647; }, "templates/FloatingText.json",
       "/components/FloatingText/poolSize", "is outside 0 to 200"},
      {"no text template", "templates/FloatingText.json",
       [](Json& j) { j["components"]["FloatingText"]["objectToPool"] = nullptr; }, "templates/FloatingText.json",
       "/components/FloatingText/objectToPool", "no text template"},
      {"a huge sound pool", "templates/AudioManager.json",
       [](Json& j) { j["components"]["AudioManager"]["poolSize"] = 1000000; }, "templates/AudioManager.json",
       "/components/AudioManager/poolSize", "is outside 0 to 64"},
  };
  return cases;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(HostileContent, TheGameSceneIsRefusedNamingFilePlaceAndProblem) {
  app::RegisterAllComponents();
  const fs::path source = fs::path(std::getenv("QD_SOURCE_DIR")) / "content";
  std::string pattern = (fs::temp_directory_path() / "qd_hostile_content_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  fs::copy(source, dir, fs::copy_options::recursive);
  const std::string previousRoot = Content::root();
  Content::SetRoot(dir.string());
  {
    World world;
    LoadResult sound = Content::LoadScene(world, "SampleScene");
    ASSERT_TRUE(sound.ok) << sound.Summary();
  }
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir / c.file;
    const std::string original = ReadAll(file);
    Json changed = Json::parse(original);
    c.change(changed);
    std::ofstream(file, std::ios::trunc) << changed.dump(1);
    World world;
    LoadResult r = Content::LoadScene(world, "SampleScene");
    EXPECT_FALSE(r.ok);
    bool found = false;
    for (const ContentError& e : r.errors) {
      found = found || (e.file.size() >= std::string(c.errorFile).size() &&
                        e.file.compare(e.file.size() - std::string(c.errorFile).size(), std::string::npos,
                                       c.errorFile) == 0 &&
                        e.pointer == c.pointer && e.reason.find(c.reason) != std::string::npos);
    }
    EXPECT_TRUE(found) << "expected " << c.errorFile << ": " << c.pointer << ": " << c.reason << "\ngot:\n"
                       << r.Summary();
    std::ofstream(file, std::ios::trunc) << original;
  }
  Content::SetRoot(previousRoot);
  fs::remove_all(dir);
}

TEST(HostileContent, ClipAndAnimatorProblemsNameTheirPlaceInTheFile) {
  app::RegisterAllComponents();
  std::string pattern = (fs::temp_directory_path() / "qd_hostile_clips_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  fs::create_directories(dir / "clips");
  fs::create_directories(dir / "animators");
  std::ofstream(dir / "clips/Bad.json") << R"({"name": "Bad", "tracks": [
    {"bone": "Hips", "rotation": [{"time": 0, "value": [0, 0, 0]}]},
    {"bone": "Chest", "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": -1, "value": [1, 0, 0]}]}]})";
  std::ofstream(dir / "clips/Good.json") << R"({"name": "Good", "tracks": [
    {"bone": "Hips", "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [1, 0, 0]}]}]})";
  std::ofstream(dir / "animators/Bad.json") << R"({"name": "Bad", "defaultState": "Idle",
    "parameters": [{"name": "Hit", "type": "trigger"}],
    "states": [{"name": "Idle", "clip": "Good"}, {"name": "Hit", "clip": "Good"}],
    "transitions": [{"from": "Idle", "to": "Hit", "conditions": [{"parameter": "Hti", "mode": "trigger"}]}]})";
  const std::string previousRoot = Content::root();
  Content::SetRoot(dir.string());
  const struct {
    const char* kind;
    const char* pointer;
    int line;
    const char* reason;
  } cases[] = {
      {"clip", "/tracks/1/rotation/1", 3, "\"time\" must be 0 or more seconds"},
      {"animator", "/transitions/0/conditions/0", 4, "no parameter is named 'Hti'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    LoadResult r;
    EXPECT_EQ(Content::LoadAsset(c.kind, "Bad", r), nullptr);
    bool found = false;
    for (const ContentError& e : r.errors) {
      found = found || (e.pointer == c.pointer && e.line == c.line && e.reason.find(c.reason) != std::string::npos);
    }
    EXPECT_TRUE(found) << r.Summary();
  }
  Content::SetRoot(previousRoot);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace qd
