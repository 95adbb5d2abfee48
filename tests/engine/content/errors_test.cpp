// Problems in content files: each is reported as file, JSON location and reason; every
// problem of a load is reported; a load with problems leaves nothing behind.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "tests/engine/content/test_content.h"

namespace qd::test {
namespace {

using Files = std::map<std::string, std::string>;

// One set of content files holding a fault, and the error that loading scene "Main" from them must
// report. Further errors are allowed, because the test looks for a match among those reported.
struct ErrorCase {
  const char* name;
  // Maps a path below the content folder to the text of that file. An empty map stands for a
  // content folder without the scene.
  Files files;
  const char* file;     // the error's file ends with this
  const char* pointer;  // exactly
  int line;             // exactly, when above 0
  const char* reason;   // the error's reason contains this
};

// Has a Body but nothing below it, so an override of "Body/Nose" resolves its first step and fails
// at the second.
const char* kTemplateT = R"({"name": "T", "children": [{"name": "Body"}]})";

// A value nested `depth` lists deep in a field, followed by a later key of the same object.
std::string DeepField(int depth) {
  return "{\"objects\": [{\"components\": {\"Everything\": {\"numbers\": " + std::string(static_cast<size_t>(depth), '[') +
         std::string(static_cast<size_t>(depth), ']') + ", \"count\": 1}}}]}";
}

const std::vector<ErrorCase>& Cases() {
  // Texts with a line number to check spell out their line breaks as \n. Errors in reading the
  // JSON itself, a repeated key among them, carry a line but an empty pointer. Pointers follow
  // JSON Pointer, where a slash inside a key is written ~1: the override key "Body/Nose" becomes
  // "Body~1Nose". Problems within a template are located in the template's own file, not at the
  // instance in the scene.
  static const std::vector<ErrorCase> cases = {
      {"bad JSON",
       {{"scenes/Main.json", "{\n  \"objects\": [\n    {\"name\": \"A\",, }\n  ]\n}"}},
       "scenes/Main.json", "", 3, "invalid JSON: syntax error"},
      {"a key twice, the wrong value first",
       {{"scenes/Main.json", "{\"objects\": [{\"components\": {\"Marker\": {\"id\": \"ten\",\n  \"id\": 10}}}]}"}},
       "scenes/Main.json", "", 2, "the key \"id\" appears twice in one object (first at line 1, column"},
      {"a key twice, the right value first",
       {{"scenes/Main.json", "{\"objects\": [{\"components\": {\"Marker\": {\"id\": 10, \"id\": \"ten\"}}}]}"}},
       "scenes/Main.json", "", 1, "the key \"id\" appears twice"},
      {"a key twice at the top of a template",
       {{"scenes/Main.json", R"({"objects": [{"instance": "T"}]})"},
        {"templates/T.json", "{\"name\": \"T\",\n\"children\": [],\n\"name\": \"U\"}"}},
       "templates/T.json", "", 3, "the key \"name\" appears twice in one object (first at line 1, column 2)"},
      {"unknown component class",
       {{"scenes/Main.json", "{\"objects\": [\n  {\"name\": \"A\", \"components\": {\"Markr\": {}}}\n]}"}},
       "scenes/Main.json", "/objects/0/components/Markr", 2, "unknown component class 'Markr'"},
      {"unknown field",
       {{"scenes/Main.json", R"({"objects": [{"components": {"Marker": {"idd": 3}}}]})"}},
       "scenes/Main.json", "/objects/0/components/Marker/idd", 1, "Marker has no field 'idd' (did you mean 'id'?)"},
      {"wrong value type",
       {{"scenes/Main.json", "{\"objects\": [\n{\"components\": {\"Marker\": {\n  \"id\": \"three\"}}}]}"}},
       "scenes/Main.json", "/objects/0/components/Marker/id", 3,
       "Marker.id: expected a whole number, got the string \"three\""},
      {"whole number out of range",
       {{"scenes/Main.json", R"({"objects": [{"components": {"Marker": {"id": 3000000000}}}]})"}},
       "scenes/Main.json", "/objects/0/components/Marker/id", 0, "out of range"},
      {"malformed colour",
       {{"scenes/Main.json", R"({"objects": [{"components": {"Everything": {"tint": "#12345"}}}]})"}},
       "scenes/Main.json", "/objects/0/components/Everything/tint", 0, "expected a colour"},
      {"broken reference path",
       {{"scenes/Main.json",
         R"({"objects": [{"components": {"Marker": {"partner": {"ref": "B/Nope"}}}}, {"name": "B"}]})"}},
       "scenes/Main.json", "/objects/0/components/Marker/partner/ref", 0, "no object 'Nope' under 'B'"},
      {"ambiguous reference path",
       {{"scenes/Main.json",
         R"({"objects": [{"components": {"Marker": {"partner": {"ref": "B/C"}}}},
                         {"name": "B", "children": [{"name": "C"}, {"name": "C"}]}]})"}},
       "scenes/Main.json", "/objects/0/components/Marker/partner/ref", 0, "ambiguous: 2 objects named 'C'"},
      {"reference to an object without the component",
       {{"scenes/Main.json", R"({"objects": [{"components": {"Marker": {"partner": {"ref": "B"}}}}, {"name": "B"}]})"}},
       "scenes/Main.json", "/objects/0/components/Marker/partner", 0, "'B' has no Marker component"},
      {"missing template",
       {{"scenes/Main.json", R"({"objects": [{"instance": "Ghost"}]})"}},
       "scenes/Main.json", "/objects/0/instance", 1, "no template 'Ghost'"},
      {"template name leaving the content folder",
       {{"scenes/Main.json", R"({"objects": [{"instance": "../secret"}]})"}},
       "scenes/Main.json", "/objects/0/instance", 0, "is not a template name"},
      {"missing asset",
       {{"scenes/Main.json", R"({"objects": [{"components": {"Everything": {"shape": "Hexagon"}}}]})"}},
       "scenes/Main.json", "/objects/0/components/Everything/shape", 0, "no shape asset 'Hexagon'"},
      {"asset description rejected by its builder",
       {{"scenes/Main.json", R"({"objects": [{"components": {"Everything": {"shape": "Bad"}}}]})"},
        {"shapes/Bad.json", R"({"corners": 2})"}},
       "shapes/Bad.json", "/corners", 1, "shape 'Bad'.corners: a shape has at least 3 corners"},
      {"cyclic template instancing",
       {{"scenes/Main.json", R"({"objects": [{"instance": "A"}]})"},
        {"templates/A.json", R"({"children": [{"instance": "B"}]})"},
        {"templates/B.json", R"({"children": [{"instance": "A"}]})"}},
       "templates/B.json", "/children/0/instance", 1, "cyclic template instancing: A -> B -> A"},
      {"template holding a copy of itself",
       {{"scenes/Main.json", R"({"objects": [{"instance": "Loop"}]})"},
        {"templates/Loop.json", R"({"children": [{"name": "X", "children": [{"instance": "Loop"}]}]})"}},
       "templates/Loop.json", "/children/0/children/0/instance", 0, "cyclic template instancing: Loop -> Loop"},
      {"problem inside a template",
       {{"scenes/Main.json", R"({"objects": [{"instance": "T"}]})"},
        {"templates/T.json", "{\n\"components\": {\"Marker\": {\"id\": 1.5}}}"}},
       "templates/T.json", "/components/Marker/id", 2, "expected a whole number, got the number 1.5"},
      {"bad JSON in a template",
       {{"scenes/Main.json", R"({"objects": [{"instance": "T"}]})"}, {"templates/T.json", R"({"name": "T")"}},
       "templates/T.json", "", 1, "invalid JSON"},
      {"template reaching into a scene",
       {{"scenes/Main.json", R"({"objects": [{"instance": "T"}, {"name": "Player"}]})"},
        {"templates/T.json", R"({"components": {"Marker": {"partner": {"ref": "/Player"}}}})"}},
       "templates/T.json", "/components/Marker/partner/ref", 0, "a template cannot refer to objects of a scene"},
      {"override of a path the template lacks",
       {{"scenes/Main.json", R"({"objects": [{"instance": "T", "overrides": {"Body/Nose": {"active": false}}}]})"},
        {"templates/T.json", kTemplateT}},
       "scenes/Main.json", "/objects/0/overrides/Body~1Nose", 0, "no object 'Nose' under 'Body'"},
      {"missing scene", {}, "scenes/Main.json", "", 0, "no scene 'Main'"},
      {"misspelt object key",
       {{"scenes/Main.json", R"({"objects": [{"name": "A", "compnents": {}}]})"}},
       "scenes/Main.json", "/objects/0/compnents", 0, "unknown key 'compnents' (did you mean 'components'?)"},
      {"layer out of range",
       {{"scenes/Main.json", R"({"objects": [{"layer": 40}]})"}}, "scenes/Main.json", "/objects/0/layer", 0,
       "40 is not a layer"},
      {"a value nested far too deep",
       {{"scenes/Main.json", "{\n" + DeepField(100000).substr(1)}},
       "scenes/Main.json", "", 2, "nested too deeply (more than 256 levels"},
      {"objects nested far too deep in a template",
       {{"scenes/Main.json", R"({"objects": [{"instance": "T"}]})"},
        {"templates/T.json", [] {
           std::string s;
           // Each round opens an object and a list, two levels, so the limit of 256 is passed
           // after 128 rounds. Nothing is ever closed: the depth must be reported before the
           // reader gets to the end of the text and finds it incomplete.
           for (int i = 0; i < 5000; ++i) s += "{\"children\": [";
           return s;
         }()}},
       "templates/T.json", "", 1, "nested too deeply"},
      {"a value just inside the file's limit is the field's problem",
       {{"scenes/Main.json", DeepField(250)}},
       "scenes/Main.json", "/objects/0/components/Everything/numbers/0", 0, "expected a whole number"},
      {"a whole number above its limit",
       {{"scenes/Main.json", R"({"objects": [{"components": {"Everything": {"waves": [{"hp": 2147483647}]}}}]})"}},
       "scenes/Main.json", "/objects/0/components/Everything/waves/0/hp", 0,
       "Everything.waves[0].hp: the number 2147483647 is outside 0 to 1000"},
      {"a number below its limit",
       {{"scenes/Main.json", R"({"objects": [{"components": {"Everything": {"stats": {"speed": -1e38}}}}]})"}},
       "scenes/Main.json", "/objects/0/components/Everything/stats/speed", 0, "is outside -10 to 10.5"},
      {"a list longer than its limit",
       {{"scenes/Main.json", R"({"objects": [{"components": {"Everything": {"stats": {"tints": [0, 0, 0, 0, 0]}}}}]})"}},
       "scenes/Main.json", "/objects/0/components/Everything/stats/tints", 0, "a list of 5 is more than the 4 it may hold"},
      {"a list longer than any list may be",
       {{"scenes/Main.json", "{\"objects\": [{\"components\": {\"Everything\": {\"waves\": [" +
                                 [] {
                                   std::string s = "{}";
                                   // One element before the loop and 10000 in it make 10001, the
                                   // shortest list that is too long.
                                   for (int i = 0; i < 10000; ++i) s += ",{}";
                                   return s;
                                 }() +
                                 "]}}}]}"}},
       "scenes/Main.json", "/objects/0/components/Everything/waves", 0, "is more than the 10000 a list may hold"},
      {"a template making too many objects",
       {{"scenes/Main.json", R"({"objects": [{"instance": "Big"}]})"},
        {"templates/Big.json", [] {
           std::string s = R"({"children": [{})";
           // With the one before the loop this makes 2001 children. The template's root counts as
           // an object too, so children 0 to 1998 bring the total to exactly 2000 and child 1999
           // is the first one too many, which is why the error points there.
           for (int i = 0; i < 2000; ++i) s += ",{}";
           return s + "]}";
         }()}},
       "templates/Big.json", "/children/1999", 0, "a template makes at most 2000 objects"},
      {"copies of copies multiplying past the scene's limit",
       {{"scenes/Main.json", R"({"objects": [{"instance": "T3"}, {"instance": "T3"}, {"instance": "T3"}]})"},
        {"templates/T0.json", R"({"children": [{}, {}, {}, {}, {}, {}, {}, {}, {}]})"},
        {"templates/T1.json", R"({"children": [{"instance": "T0"}, {"instance": "T0"}, {"instance": "T0"}, {"instance": "T0"},
                                               {"instance": "T0"}, {"instance": "T0"}, {"instance": "T0"}, {"instance": "T0"},
                                               {"instance": "T0"}, {"instance": "T0"}]})"},
        {"templates/T2.json", R"({"children": [{"instance": "T1"}, {"instance": "T1"}, {"instance": "T1"}, {"instance": "T1"},
                                               {"instance": "T1"}, {"instance": "T1"}, {"instance": "T1"}, {"instance": "T1"},
                                               {"instance": "T1"}, {"instance": "T1"}]})"},
        {"templates/T3.json", R"({"children": [{"instance": "T2"}, {"instance": "T2"}, {"instance": "T2"}, {"instance": "T2"},
                                               {"instance": "T2"}, {"instance": "T2"}, {"instance": "T2"}, {"instance": "T2"},
                                               {"instance": "T2"}, {"instance": "T2"}]})"}},
       "templates/T3.json", "/children/1", 0, "a template makes at most 2000 objects"},
      {"malformed component key",
       {{"scenes/Main.json", R"({"objects": [{"components": {"Marker#0": {}}}]})"}},
       "scenes/Main.json", "/objects/0/components/Marker#0", 0, "is not a component key"},
  };
  // How the copies of copies in the table add up: T0 makes 10 objects with its root, T1 makes 1 +
  // 10 x 10 = 101, T2 makes 1 + 10 x 101 = 1011. Inside T3 the root and the first copy come to
  // 1012, and the second copy would reach 2023, past 2000, so the error is at /children/1 of T3.
  // The lower templates stay within the limit and are not blamed.
  return cases;
}

// Gives each test an empty asset store with the shape assets registered, and the component classes
// that the JSON texts name. The store is reached through static calls and so outlives a single
// test, which is why it is cleared on both sides.
class ContentErrorTest : public ::testing::Test {
 protected:
  // Once for the suite is enough, but it has to come before the first load: a class that is not
  // registered would be reported as unknown and hide the error a case is after.
  static void SetUpTestSuite() { RegisterTestComponents(); }
  void SetUp() override {
    Assets::Clear();
    // Comes after the clearing, so that the shape cases start with shapes known and none left from
    // an earlier test.
    RegisterShapes();
  }
  void TearDown() override { Assets::Clear(); }
};

// True when an error is the one a case expects: the end of the file name, the exact pointer, the
// line if the case gives one, and a fragment of the reason.
bool Matches(const ContentError& e, const ErrorCase& c) {
  std::string_view file(e.file);
  std::string_view suffix(c.file);
  // The file is compared by its ending because the content lies in a temporary folder whose path
  // is not known beforehand. The size check has to stand first: for a file name shorter than the
  // suffix the unsigned subtraction would wrap around and substr would throw.
  return file.size() >= suffix.size() && file.substr(file.size() - suffix.size()) == suffix && e.pointer == c.pointer &&
         (c.line == 0 || e.line == c.line) && e.reason.find(c.reason) != std::string::npos;
}

TEST_F(ContentErrorTest, EachProblemNamesItsFileLocationAndReason) {
  for (const ErrorCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so files written for one case cannot complete or spoil another.
    // It lives until the end of the round and so covers the load.
    TempContent content;
    for (const auto& [path, text] : c.files) content.Write(path, text);
    World world;
    LoadResult r = Content::LoadScene(world, "Main");
    EXPECT_FALSE(r.ok);
    bool found = false;
    // Looks through the whole list rather than at its first entry, since one fault may lead to
    // several errors.
    for (const ContentError& e : r.errors) found = found || Matches(e, c);
    EXPECT_TRUE(found) << "expected " << c.file << ": " << c.pointer << " (line " << c.line << "): " << c.reason
                       << "\ngot:\n"
                       << r.Summary();
    // Checked for each case, since the load can fail early, while reading, or late, with objects
    // already built.
    EXPECT_TRUE(world.objects().empty()) << "a failed load leaves no objects, templates included";
  }
}

// Each template of a chain holds a copy of the next: every file is sound by itself, and the
// load stops at the nesting limit however long the chain, naming the chain's files.
TEST_F(ContentErrorTest, LongChainsOfTemplatesStopAtTheNestingLimit) {
  // 33 is the shortest chain that is refused: T0 to T32 are 33 templates and 32 may be nested. The
  // long chains must end in the same error at the same place, which shows that the load does not
  // follow them to their end.
  for (int length : {33, 5000, 100000}) {
    SCOPED_TRACE(length);
    TempContent content;
    for (int i = 0; i < length; ++i) {
      // For i = 0 the file reads {"name": "T0", "children": [{"instance": "T1"}]}. The last
      // template gets no children, so the chain ends properly and its length is the one thing
      // wrong with it.
      const std::string next = i + 1 < length ? R"(, "children": [{"instance": "T)" + std::to_string(i + 1) + "\"}]" : "";
      content.Write("templates/T" + std::to_string(i) + ".json", "{\"name\": \"T" + std::to_string(i) + "\"" + next + "}");
    }
    content.Write("scenes/Main.json", R"({"objects": [{"instance": "T0"}]})");
    World world;
    LoadResult r = Content::LoadScene(world, "Main");
    ASSERT_FALSE(r.ok);
    // An ASSERT, because the next line reads errors[0]. Exactly one error also means that the
    // templates further up the chain do not repeat the problem.
    ASSERT_EQ(r.errors.size(), 1u) << r.Summary();
    const ContentError& e = r.errors[0];
    // T0 is the first level, so T31 is the thirty-second and the last one allowed. The error lies
    // at the instance in T31 that asks for T32.
    EXPECT_TRUE(e.file.ends_with("templates/T31.json")) << e.file;
    EXPECT_EQ(e.pointer, "/children/0/instance");
    EXPECT_NE(e.reason.find("templates copied inside one another more than 32 deep: templates/T0.json -> "
                            "templates/T1.json -> "),
              std::string::npos)
        << e.reason;
    // The list of files stops at the first template beyond the limit and ends in dots, also for
    // the length of 33 where nothing follows T32. The message therefore does not grow with the
    // chain.
    EXPECT_NE(e.reason.find("templates/T31.json -> templates/T32.json -> ..."), std::string::npos) << e.reason;
    EXPECT_TRUE(world.objects().empty());
  }
}

// Templates are each within their own limit, but together build more than one load may.
TEST_F(ContentErrorTest, ObjectsOfALoadAreCountedAsTheyAreBuilt) {
  TempContent content;
  std::string children;
  // 1999 empty children and the root make 2000 objects, the most one template may hold, so none of
  // these files is refused by itself.
  for (int i = 0; i < 1999; ++i) children += i == 0 ? "{}" : ", {}";
  std::string targets;
  // One template more than would be needed to pass the limit, so the load has to stop before it
  // reaches the last, Big100.
  for (int t = 0; t < 101; ++t) {
    content.Write("templates/Big" + std::to_string(t) + ".json", "{\"children\": [" + children + "]}");
    targets += (t == 0 ? "" : ", ") + std::string("{\"template\": \"Big") + std::to_string(t) + "\"}";
  }
  // The templates are named as references in a field and not placed as instances. They are built
  // all the same and count towards the load's total.
  content.Write("scenes/Main.json", R"({"objects": [{"components": {"Everything": {"targets": [)" + targets + "]}}}]}");
  World world;
  LoadResult r = Content::LoadScene(world, "Main");
  ASSERT_FALSE(r.ok);
  ASSERT_EQ(r.errors.size(), 1u) << r.Summary();
  // The scene's own object was counted first.
  EXPECT_TRUE(r.errors[0].file.ends_with("templates/Big99.json")) << r.errors[0].file;
  // The count runs like this: 1 for the scene's own object, then 2000 for each of Big0 to Big98,
  // gives 198001. Big99 would bring it to 200001, one above the limit; without the scene's object
  // it would have fitted exactly.
  EXPECT_NE(r.errors[0].reason.find("one load builds at most 200000 objects"), std::string::npos) << r.errors[0].reason;
  EXPECT_TRUE(world.objects().empty());
}

TEST_F(ContentErrorTest, MessagesReadFileLocationReason) {
  TempContent content;
  content.Write("scenes/Main.json", "{\"objects\": [\n  {\"components\": {\"Marker\": {\"id\": true}}}\n]}");
  content.Write("scenes/Broken.json", "{\"objects\": [\n  {]\n}");
  World world;
  LoadResult r = Content::LoadScene(world, "Main");
  ASSERT_EQ(r.errors.size(), 1u) << r.Summary();
  // Compared in full, as this is the text people read: file, pointer, line in brackets, then the
  // reason. The path is written in its generic form, with forward slashes on each platform.
  EXPECT_EQ(r.errors[0].ToString(), (content.dir() / "scenes/Main.json").generic_string() +
                                        ": /objects/0/components/Marker/id (line 2): Marker.id: expected a whole "
                                        "number, got true");
  // The same world serves again, which works because the failed load before it left nothing there.
  r = Content::LoadScene(world, "Broken");
  ASSERT_EQ(r.errors.size(), 1u) << r.Summary();
  EXPECT_EQ(r.errors[0].line, 2);
  // The second line is two spaces, a brace in column 3 and the stray bracket in column 4. Columns
  // count from 1, like lines.
  EXPECT_EQ(r.errors[0].column, 4);
  // rfind with a start position of 0 can match only at the very beginning, so this tests for a
  // prefix. What follows "invalid JSON: " is left open. An error in reading has no pointer, so
  // line and column take its place.
  EXPECT_EQ(r.errors[0].ToString().rfind((content.dir() / "scenes/Broken.json").generic_string() +
                                             ": line 2, column 4: invalid JSON: ",
                                         0),
            0u)
      << r.errors[0].ToString();
}

TEST_F(ContentErrorTest, EveryProblemOfALoadIsReported) {
  TempContent content;
  content.Write("templates/T.json", R"({"components": {"Marker": {"idd": 1}}})");
  // Five objects with five problems between them: an unknown class, two bad values in one
  // component, a missing template, and a template with a fault that is used twice.
  content.Write("scenes/Main.json", R"({"objects": [
    {"components": {"Markr": {}}},
    {"components": {"Marker": {"id": "x", "partner": {"ref": "Nobody"}}}},
    {"instance": "Ghost"},
    {"instance": "T"},
    {"instance": "T", "name": "Second copy"}
  ]})");
  World world;
  LoadResult r = Content::LoadScene(world, "Main");
  std::vector<std::string> where;
  // Reduced to file name and pointer: the folder is temporary, and the wording is checked by the
  // other tests.
  for (const ContentError& e : r.errors) {
    where.push_back(std::filesystem::path(e.file).filename().string() + ":" + e.pointer);
  }
  // The order is part of the check. Unknown classes, missing templates and unknown fields come
  // first, and the values of object 1 follow after them, although that object stands second in the
  // file. The fault in T.json is listed once, though objects 3 and 4 both use the template.
  EXPECT_EQ(where, (std::vector<std::string>{"Main.json:/objects/0/components/Markr", "Main.json:/objects/2/instance",
                                             "T.json:/components/Marker/idd",
                                             "Main.json:/objects/1/components/Marker/id",
                                             "Main.json:/objects/1/components/Marker/partner/ref"}))
      << r.Summary();
}

TEST_F(ContentErrorTest, AFailedLoadLeavesTheRunningSceneAsItWas) {
  TempContent content;
  content.Write("templates/T.json", R"({"components": {"Recorder": {"label": "t"}}})");
  content.Write("scenes/Good.json", R"({"objects": [{"name": "Kept", "components": {"Recorder": {"label": "good"}}}]})");
  // The fault sits in the last object, behind a sound one and a template instance, so there is
  // something to build and to remove again. It is a wrong value, the kind that the test above sees
  // reported after the unknown names.
  content.Write("scenes/Bad.json", R"({"objects": [
    {"name": "New", "components": {"Recorder": {"label": "bad"}}},
    {"instance": "T"},
    {"components": {"Marker": {"id": false}}}
  ]})");
  // SceneManager is given no world in the calls below, so this one has to exist before the first
  // of them.
  World world;
  ASSERT_TRUE(SceneManager::LoadScene("Good").ok);
  // Drops what the good scene recorded while it loaded, so that anything found later must come
  // from the attempt to load the bad one.
  Recorder::log.clear();
  LogCapture logged;
  LoadResult r = SceneManager::LoadScene("Bad");
  EXPECT_FALSE(r.ok);
  // The recorder log is static and shared by both scenes, so this one check covers objects that
  // woke as well as objects that were destroyed.
  EXPECT_TRUE(Recorder::log.empty()) << "nothing of the bad scene woke, nothing of the good one was destroyed";
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Good");
  // The last result belongs to the last attempt, not to the scene that is running: it reports the
  // failure while "Good" stays active.
  EXPECT_FALSE(SceneManager::lastLoadResult().ok);
  ASSERT_EQ(SceneObjectCount(world), 1u);
  EXPECT_NE(world.Find("Kept"), nullptr);
  // Goes through the world's own object list, so that a copy of template T made during the failed
  // load would show up by name.
  for (const auto& o : world.objects()) EXPECT_FALSE(o->isTemplate()) << o->name << " was left behind";
  EXPECT_TRUE(logged.Contains("Scene 'Bad' was not loaded (1 problems):"));
  // The log must carry the location of the problem as well as the headline, since a caller may
  // ignore the returned result.
  EXPECT_TRUE(logged.Contains("/objects/2/components/Marker/id"));
  Recorder::log.clear();
}

}  // namespace
}  // namespace qd::test
