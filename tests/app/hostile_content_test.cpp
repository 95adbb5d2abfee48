// The game's own content with one hostile change each: the game scene does not start, and the
// problem names the file, the place and what is wrong (the program then exits with status 2).
// What can only go wrong in play is logged with the file and place its settings came from.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/register_components.h"
#include "engine/content/content.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/audio/AudioManager.h"
#include "game/player/PlayerCtrl.h"
#include "game/ui/FloatingText.h"
#include "game/ui/FloatingTextComponent.h"

namespace qd {
namespace {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// One deliberate breakage and the error it must produce. The file edited and the file blamed can
// differ: erasing GameMgr from templates/LevelConfig.json is reported against
// scenes/SampleScene.json at /objects, since only the assembled scene shows that the component is
// absent.
struct Case {
  const char* name;
  const char* file;  // under the content folder
  // Receives the whole parsed document of the file and edits it in place; the test writes the
  // result back before loading.
  std::function<void(Json&)> change;
  // Compared with the end of the reported path, because the content root in front of it is a
  // temporary folder that differs on each run.
  const char* errorFile;
  // A JSON pointer that must match exactly, array indexes included, so reordering children, sounds
  // or scene objects in the content means updating the cases that count through them.
  const char* pointer;
  // Any part of the reported reason; the rest of the wording is free to change.
  const char* reason;
};

// Returns a reference into the document, so assigning through it edits the file to be written. The
// non-const operator[] creates keys that do not exist: if the content renamed levelsData, this
// would quietly build a new entry instead of failing here.
Json& Level0(Json& config) { return config["components"]["GameMgr"]["levelsData"][0]; }

// The game scene's root object of that name (or instance of that template).
Json& SceneObject(Json& scene, std::string_view name) {
  // Iterates by reference so that the result refers to the object inside the scene, not to a copy;
  // it stays valid until the objects array is changed.
  for (Json& o : scene["objects"]) {
    // An absent key reads as an empty string, so an object with only a name or only an instance
    // can still be tested against both.
    if (o.value("name", "") == name || o.value("instance", "") == name) return o;
  }
  // A non-fatal failure, because a function that returns a reference cannot use the ASSERT macros,
  // which return nothing.
  ADD_FAILURE() << "no object '" << name << "' in the game scene";
  // Static so that the returned reference outlives the call. Edits made through it land in this
  // dummy and leave the scene as it was.
  static Json none;
  return none;
}

// Drops every object that matches by name or by template, where SceneObject stops at the first.
// When nothing matches, the scene stays the same and no failure is recorded here; the case then
// fails because the scene still loads.
void RemoveSceneObject(Json& scene, std::string_view name) {
  // Starts as an explicit array so that removing the last object would leave an empty list rather
  // than null.
  Json kept = Json::array();
  for (Json& o : scene["objects"]) {
    if (o.value("name", "") != name && o.value("instance", "") != name) kept.push_back(o);
  }
  // Later objects move down one index for each one removed, so a pointer such as /objects/14 would
  // name another object afterwards. The cases that remove objects expect the plain /objects.
  scene["objects"] = kept;
}

// Built on the first call and kept for the rest of the run. Each case starts from intact content,
// so their order does not matter and a new one can go anywhere.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"GameMgr taken off the level config", "templates/LevelConfig.json",
       [](Json& j) { j["components"].erase("GameMgr"); }, "scenes/SampleScene.json", "/objects",
       "has a player (PlayerCtrl) but no GameMgr"},
      {"the level taken out of the game scene", "scenes/SampleScene.json",
       [](Json& j) { RemoveSceneObject(j, "LevelConfig"); }, "scenes/SampleScene.json", "/objects",
       "no GameMgr to lay out its course"},
      {"the haptics taken out", "scenes/SampleScene.json", [](Json& j) { RemoveSceneObject(j, "Haptics"); },
       "scenes/SampleScene.json", "/objects", "a player (PlayerCtrl) but no NiceVibrationsMgr for its haptics"},
      {"the fog fader taken out", "scenes/SampleScene.json", [](Json& j) { RemoveSceneObject(j, "Fog Colour"); },
       "scenes/SampleScene.json", "/objects", "a level (GameMgr) but no ChangeColor"},
      {"the HUD without its menus: its buttons call nothing", "templates/GameCanvas.json",
       [](Json& j) { j["components"].erase("MenuController"); }, "templates/GameCanvas.json",
       "/children/3/children/5/components/Button/onClickCalls/0/method",
       "no component of 'GameCanvas' has a method 'ShowCharacterHideStart'"},
      {"the camera no longer the main one", "scenes/SampleScene.json",
       [](Json& j) { SceneObject(j, "Main Camera")["tag"] = "Untagged"; }, "scenes/SampleScene.json", "/objects",
       "no camera tagged MainCamera"},
      {"the player no longer tagged Player", "scenes/SampleScene.json",
       [](Json& j) { SceneObject(j, "Player")["tag"] = "Untagged"; }, "scenes/SampleScene.json", "/objects",
       "is tagged 'Untagged': section stops halt only an object tagged \"Player\""},
      {"an unknown fog mode", "scenes/SampleScene.json",
       [](Json& j) { SceneObject(j, "Settings")["components"]["SceneRenderSettings"]["fogMode"] = "thick"; },
       "scenes/SampleScene.json", "/objects/0/components/SceneRenderSettings/fogMode",
       "fogMode 'thick' is not one of linear, exponential, exponentialSquared"},
      {"no section root", "templates/LevelConfig.json", [](Json& j) { Level0(j)["rootSection"] = nullptr; },
       "templates/LevelConfig.json", "/components/GameMgr/levelsData/0/rootSection", "no section root"},
      {"the course starting out of reach", "templates/LevelConfig.json",
       [](Json& j) { Level0(j)["posZSectionStart"] = 1e38; }, "templates/LevelConfig.json",
       "/components/GameMgr/levelsData/0/posZSectionStart", "is outside -1000000 to 1000000"},
      {"no sections", "templates/LevelConfig.json", [](Json& j) { Level0(j)["sectionEnviroments"] = Json::array(); },
       "templates/LevelConfig.json", "/components/GameMgr/levelsData/0/sectionEnviroments", "the boss alone"},
      {"a random course with nothing to draw", "templates/LevelConfig.json",
       [](Json& j) {
         // All three edits are needed: with the section list emptied and nothing else changed, the
         // loader gives the different reason of the "no sections" case above, "the boss alone".
         Level0(j)["randomCreation"] = true;
         Level0(j)["numOfSections"] = 3;
         Level0(j)["sectionEnviroments"] = Json::array();
       },
       "templates/LevelConfig.json", "/components/GameMgr/levelsData/0/sectionEnviroments",
       "numOfSections is 3 but there are no sections to draw from"},
      {"a hundred thousand sections", "templates/LevelConfig.json",
       [](Json& j) {
         // The section list stays filled here, so the complaint is about the count alone: 100000
         // against an upper limit of 1000.
         Level0(j)["randomCreation"] = true;
         Level0(j)["numOfSections"] = 100000;
       },
       "templates/LevelConfig.json", "/components/GameMgr/levelsData/0/numOfSections", "is outside 0 to 1000"},
      {"a section without a template", "templates/LevelConfig.json",
       [](Json& j) { Level0(j)["sectionEnviroments"][0]["sectionPrefabs"] = nullptr; }, "templates/LevelConfig.json",
       "/components/GameMgr/levelsData/0/sectionEnviroments/0/sectionPrefabs", "no section template"},
      {"a boss section that cannot be numbered", "templates/LevelConfig.json",
       [](Json& j) { Level0(j)["sectionBoss"]["sectionPrefabs"] = Json{{"template", "Crosshair"}}; },
       "templates/LevelConfig.json", "/components/GameMgr/levelsData/0/sectionBoss/sectionPrefabs",
       "templates/Crosshair.json) has no SectionData"},
      {"a huge text pool", "templates/FloatingText.json",
       [](Json& j) { j["components"]["FloatingText"]["poolSize"] = 2147483647; }, "templates/FloatingText.json",
       "/components/FloatingText/poolSize", "is outside 0 to 200"},
      {"no text template", "templates/FloatingText.json",
       [](Json& j) { j["components"]["FloatingText"]["objectToPool"] = nullptr; }, "templates/FloatingText.json",
       "/components/FloatingText/objectToPool", "no text template"},
      {"no text styles", "templates/FloatingText.json",
       [](Json& j) { j["components"]["FloatingText"].erase("textTypeList"); }, "templates/FloatingText.json",
       "/components/FloatingText/textTypeList", "no text styles"},
      {"too few text styles", "textstyles/FloatingText.json",
       [](Json& j) { j["scriptableText"].erase(3); }, "templates/FloatingText.json",
       "/components/FloatingText/textTypeList", "4 styles, but the game shows texts of 5 types"},
      {"a sound without a clip", "templates/AudioManager.json",
       [](Json& j) { j["components"]["AudioManager"]["sounds"][4].erase("clip"); }, "templates/AudioManager.json",
       "/components/AudioManager/sounds/4/clip", "sounds[4] ('aim start'): no clip"},
      {"an enemy aiming no bone", "templates/Enemy.json",
       [](Json& j) { j["components"]["AimScript"]["Bone"] = nullptr; }, "templates/Enemy.json",
       "/components/AimScript/Bone", "Bone: no bone to turn"},
      {"a player with no body to run", "templates/Player.json",
       [](Json& j) { j["components"]["PlayerCtrl"]["myRigidbody"] = nullptr; }, "templates/Player.json",
       "/components/PlayerCtrl/myRigidbody", "no body for the run to move"},
      {"a player that does not run", "templates/Player.json",
       [](Json& j) { j["components"]["PlayerCtrl"]["moveSpeed"] = 0; }, "templates/Player.json",
       "/components/PlayerCtrl/moveSpeed", "the runner would never reach the next section"},
      {"a stop the runner passes through", "templates/BossSection.json",
       [](Json& j) { j["children"][0]["components"]["BoxCollider"]["isTrigger"] = false; }, "templates/BossSection.json",
       "/children/0/components/SectionStop", "'Stop' has no trigger collider"},
      {"an enemy that cannot go down", "templates/Enemy.json",
       [](Json& j) { j["components"]["EnemyScript"]["IsRagDoll"] = false; }, "templates/Enemy.json",
       "/components/EnemyScript/IsRagDoll", "is tagged Enemy but is no ragdoll"},
      {"a bomb that cannot go off", "templates/Bomb.json", [](Json& j) { j["components"].erase("ExlpodeMe"); },
       "templates/Bomb.json", "/components/EnemyScript", "is tagged Bomb but has no ExlpodeMe"},
      {"a ragdoll joint without its body", "templates/Enemy.json",
       [](Json& j) { j["children"][0]["children"][1]["children"][1]["components"].erase("Rigidbody"); },
       "templates/Enemy.json", "/children/0/children/1/children/1/components/CharacterJoint",
       "'Head' has no Rigidbody for the joint to hold"},
      {"a switch for an unknown setting", "templates/GameCanvas.json",
       [](Json& j) { j["children"][6]["children"][0]["children"][1]["components"]["SettingsToggle"]["setting"] = "music"; },
       "templates/GameCanvas.json", "/children/6/children/0/children/1/components/SettingsToggle/setting",
       "setting 'music' is not \"sound\" or \"haptics\""},
      {"a huge sound pool", "templates/AudioManager.json",
       [](Json& j) { j["components"]["AudioManager"]["poolSize"] = 1000000; }, "templates/AudioManager.json",
       "/components/AudioManager/poolSize", "is outside 0 to 64"},
  };
  return cases;
}

// The asset store keeps what it built; a case that changes an asset's file builds it afresh,
// and builds the original again after. Assets that modules add in code are put back.
class AssetsAfresh {
 public:
  // Takes its snapshot at construction, so it must be created before the first Forget and after
  // the modules have added their assets.
  AssetsAfresh() {
    // Only these three kinds are remembered; an asset of another kind added in code would not come
    // back after Forget.
    for (const char* kind : {"mesh", "material", "font"}) {
      for (const std::string& name : Assets::Names(kind)) builtIns_.push_back({kind, name, Assets::Find(kind, name)});
    }
  }
  // The store is emptied first and refilled second; the other way round, the clearing would take
  // the restored assets too. The snapshot is only read, so this can be called any number of times.
  void Forget() const {
    Assets::Clear();
    for (const auto& [kind, name, asset] : builtIns_) Assets::Add(kind, name, asset);
  }

 private:
  // Kind, name and asset. The shared pointers keep the assets alive while the store is empty.
  std::vector<std::tuple<std::string, std::string, std::shared_ptr<const void>>> builtIns_;
};

// Returns the file's bytes as they are, so that a case can put back exactly what it found. A file
// that cannot be opened gives an empty string, which Json::parse then rejects by throwing.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Works on a temporary copy of the content, so the source tree is never written. Each case edits
// one file, loads the scene, looks for its error and restores the file before the next case
// begins.
TEST(HostileContent, TheGameSceneIsRefusedNamingFilePlaceAndProblem) {
  app::RegisterAllComponents();
  const fs::path source = fs::path(std::getenv("QD_SOURCE_DIR")) / "content";
  // mkdtemp overwrites the six X characters in place with a unique suffix, which is why the
  // pattern is a modifiable string and why the path is taken from it only afterwards.
  std::string pattern = (fs::temp_directory_path() / "qd_hostile_content_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  fs::copy(source, dir, fs::copy_options::recursive);
  // The content root is shared by the tests of this process, so it is saved here and set back at
  // the end.
  const std::string previousRoot = Content::root();
  Content::SetRoot(dir.string());
  {
    // The control: the unchanged copy must load. Without it, a scene broken for some unrelated
    // reason would make every refusal below look earned. The braces destroy this world before the
    // cases run.
    World world;
    LoadResult sound = Content::LoadScene(world, "SampleScene");
    ASSERT_TRUE(sound.ok) << sound.Summary();
  }
  const AssetsAfresh assets;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // True for files that feed the asset store rather than being a template or a scene. Among the
    // present cases that is only textstyles/FloatingText.json.
    const bool assetFile = !std::string_view(c.file).starts_with("templates/") &&
                           !std::string_view(c.file).starts_with("scenes/");
    // Otherwise the load could be served the asset already built from the intact file, and the
    // change would go unnoticed.
    if (assetFile) assets.Forget();
    const fs::path file = dir / c.file;
    // Kept as text, not as parsed JSON, so that restoring does not reformat the file.
    const std::string original = ReadAll(file);
    Json changed = Json::parse(original);
    c.change(changed);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before LoadScene reads it.
    std::ofstream(file, std::ios::trunc) << changed.dump(1);
    World world;
    LoadResult r = Content::LoadScene(world, "SampleScene");
    // EXPECT rather than ASSERT, here and below: a failing case must still reach the lines that
    // restore its file, and the remaining cases must still run.
    EXPECT_FALSE(r.ok);
    bool found = false;
    // One breakage may cause several errors; it is enough that one of them has the right file,
    // place and reason together.
    for (const ContentError& e : r.errors) {
      // The length check comes first because the subtraction is unsigned and would wrap for a
      // shorter path. For "templates/Enemy.json", 20 characters, only the last 20 of the reported
      // path are compared.
      found = found || (e.file.size() >= std::string(c.errorFile).size() &&
                        e.file.compare(e.file.size() - std::string(c.errorFile).size(), std::string::npos,
                                       c.errorFile) == 0 &&
                        e.pointer == c.pointer && e.reason.find(c.reason) != std::string::npos);
    }
    EXPECT_TRUE(found) << "expected " << c.errorFile << ": " << c.pointer << ": " << c.reason << "\ngot:\n"
                       << r.Summary();
    // Restored before the next case, so that each load sees exactly one change.
    std::ofstream(file, std::ios::trunc) << original;
    // Drops what was built from the changed file, which would otherwise carry over into the
    // following cases.
    if (assetFile) assets.Forget();
  }
  Content::SetRoot(previousRoot);
  fs::remove_all(dir);
}

// A named function so that EXPECT_PRED2 can print both strings on failure. An empty ending matches
// any text, so it cannot be used to check that a text is empty.
bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Reads the real content without changing it, so no temporary copy is needed. It checks where
// ContentPlaceOf says a component's settings came from, then that a problem logged in play carries
// the same kind of place.
TEST(HostileContent, ProblemsFoundInPlayNameTheFileAndPlaceOfTheSettings) {
  app::RegisterAllComponents();
  const std::string previousRoot = Content::root();
  Content::SetRoot((fs::path(std::getenv("QD_SOURCE_DIR")) / "content").string());
  World world;
  LoadResult r = Content::LoadScene(world, "SampleScene");
  ASSERT_TRUE(r.ok) << r.Summary();
  world.Tick(1.0f / 60.0f);

  // Settings given in a template, in the scene over a template, and in a copy made in play.
  AudioManager* audio = world.FindObjectOfType<AudioManager>();
  const PlayerCtrl* player = world.FindObjectOfType<PlayerCtrl>();
  ASSERT_TRUE(FloatingText::instance);
  const auto* text = FloatingText::instance->GetComponentInChildren<FloatingTextComponent>(true);  // a pooled copy
  ASSERT_TRUE(audio != nullptr && player != nullptr && text != nullptr);
  // The scene overrides settings of the player's template, so the place is the scene's entry and
  // not templates/Player.json. The 14 is the player's index among the scene's objects and shifts
  // if one is inserted before it.
  EXPECT_PRED2(EndsWith, ContentPlaceOf(*player), "scenes/SampleScene.json: /objects/14/components/PlayerCtrl: ");
  // A copy made in play still leads back to its template's file, and naming a field adds that
  // field to the pointer.
  EXPECT_PRED2(EndsWith, ContentPlaceOf(*text, "text"),
               "templates/FloatingTextItem.json: /components/FloatingTextComponent/text: ");
  // A component added in code has no file behind it. This needs equality, since EndsWith would
  // accept any place for an empty ending.
  EXPECT_EQ(ContentPlaceOf(world.CreateObject("Made in code").AddComponent<AudioManager>()), "");

  // Begun just before the faulty call, so that the count of one line below covers that call and
  // not the loading or the first frame.
  LogCapture log;
  // An index beyond the configured sounds has to be reported in the log while the game goes on.
  audio->PlayClip(99, {});
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].text.find("templates/AudioManager.json: /components/AudioManager/sounds: AudioManager on "
                                     "'AudioManager': no sound 99"),
            std::string::npos)
      << log.Lines()[0].text;
  Content::SetRoot(previousRoot);
}

// Writes a minimal content folder of its own, with only clips and animators. The line breaks
// inside the JSON strings matter, because the cases below also check the reported line number.
TEST(HostileContent, ClipAndAnimatorProblemsNameTheirPlaceInTheFile) {
  app::RegisterAllComponents();
  std::string pattern = (fs::temp_directory_path() / "qd_hostile_clips_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  fs::create_directories(dir / "clips");
  fs::create_directories(dir / "animators");
  // The only fault is the negative time: second key of the second track, hence
  // /tracks/1/rotation/1, on the third line of the text.
  std::ofstream(dir / "clips/Bad.json") << R"({"name": "Bad", "tracks": [
    {"bone": "Hips", "rotation": [{"time": 0, "value": [0, 0, 0]}]},
    {"bone": "Chest", "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": -1, "value": [1, 0, 0]}]}]})";
  // An intact clip for the animators to play, so that each of them has a single fault.
  std::ofstream(dir / "clips/Good.json") << R"({"name": "Good", "tracks": [
    {"bone": "Hips", "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [1, 0, 0]}]}]})";
  std::ofstream(dir / "animators/Bad.json") << R"({"name": "Bad", "defaultState": "Idle",
    "parameters": [{"name": "Hit", "type": "trigger"}],
    "states": [{"name": "Idle", "clip": "Good"}, {"name": "Hit", "clip": "Good"}],
    "transitions": [{"from": "Idle", "to": "Hit", "conditions": [{"parameter": "Hti", "mode": "trigger"}]}]})";
  // A problem told of an element as a whole points at the element.
  std::ofstream(dir / "clips/NoMethod.json") << R"({"name": "NoMethod", "length": 1,
    "events": [{"time": 0.5, "method": ""}]})";
  std::ofstream(dir / "animators/NoClip.json") << R"({"name": "NoClip",
    "states": [{"name": "Idle", "clip": "Good"},
               {"name": "Hit", "clip": "Gone"}]})";
  const std::string previousRoot = Content::root();
  Content::SetRoot(dir.string());
  const struct {
    const char* kind;
    const char* name;
    const char* pointer;
    // Counted from 1, starting at the opening brace of the file's text.
    int line;
    const char* reason;
  } cases[] = {
      {"clip", "Bad", "/tracks/1/rotation/1", 3, "\"time\" must be 0 or more seconds"},
      {"animator", "Bad", "/transitions/0/conditions/0", 4, "no parameter is named 'Hti'"},
      {"clip", "NoMethod", "/events/0", 2, "events[0] needs a \"method\""},
      {"animator", "NoClip", "/states/1", 3, "plays clip 'Gone', which was not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.name);
    LoadResult r;
    // A faulty asset comes back as null, with the details left in the result passed in.
    EXPECT_EQ(Content::LoadAsset(c.kind, c.name, r), nullptr);
    bool found = false;
    for (const ContentError& e : r.errors) {
      // Pointer and line must match exactly and the reason in part. The file is not compared,
      // since each load asks for one named asset.
      found = found || (e.pointer == c.pointer && e.line == c.line && e.reason.find(c.reason) != std::string::npos);
    }
    EXPECT_TRUE(found) << r.Summary();
  }
  // The root is set back before the folder it points to is deleted.
  Content::SetRoot(previousRoot);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace qd
