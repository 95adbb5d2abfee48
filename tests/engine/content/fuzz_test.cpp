// Malformed content never crashes the loader: the sample content with one file truncated,
// bytes flipped, deleted or duplicated, or a JSON value swapped for one of another kind.
// Every load either succeeds or fails cleanly, naming each problem and leaving nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "tests/engine/content/test_content.h"

namespace qd::test {
namespace {

// Also the range of seeds, 0 to 2999, and the base of the minimum counts checked at the end.
constexpr int kCases = 3000;

// The scene is listed twice, so it is picked in about two of six cases. The test uses one index
// for this list and for the texts read from it, so both must keep the same order.
const std::vector<std::string>& FuzzedFiles() {
  static const std::vector<std::string> files = {"scenes/Nested.json", "scenes/Nested.json", "templates/Enemy.json",
                                                 "templates/Squad.json", "shapes/Star.json", "shapes.json"};
  return files;
}

// Binary mode keeps line endings as they are, so writing the text back restores the same bytes.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

using Json = nlohmann::ordered_json;

// A value of a kind the loader may not expect where it lands.
Json SomeValue(std::mt19937& rng) {
  // Holds numbers too large for an int, wrong kinds, references and instances. An instance of
  // Enemy placed in Enemy's own template makes a cycle.
  static const std::vector<Json> pool = {
      nullptr, true, 0, -1, 2.5, 1e40, 3000000000u, "", "x", "#ffcc00", "Enemy", "../up", Json::array(),
      Json::array({1, 2, 3}), Json::array({"a", nullptr}), Json::object(), Json{{"ref", "Player"}},
      Json{{"ref", "Player/Weapon/Muzzle"}, {"component", "Marker#2"}}, Json{{"template", "Enemy"}},
      Json{{"template", "Squad"}, {"ref", "Left"}}, Json{{"instance", "Enemy"}}, Json{{"instance", "Squad"}},
      Json{{"Marker", {{"id", 5}}}}, Json{{"name", "Player"}}};
  return pool[rng() % pool.size()];
}

// Lists the node itself and then everything below it. Only values are collected, not object keys,
// and the pointers are good only while the document keeps its structure.
void CollectNodes(Json& node, std::vector<Json*>& out) {
  out.push_back(&node);
  if (node.is_structured()) {
    for (Json& child : node) CollectNodes(child, out);
  }
}

// Applies one of five kinds of damage. The same generator state gives the same result, and some
// results may equal the input, for example when a byte is replaced by itself.
std::string Mutate(const std::string& original, std::mt19937& rng) {
  std::string s = original;
  // A random index below n, or 0 when n is 0, where the remainder would be undefined.
  auto at = [&rng](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
  switch (rng() % 5) {
    case 0:  // truncated
      s.resize(at(s.size()));
      break;
    case 1:  // bytes flipped
      for (unsigned i = 0, n = 1 + rng() % 4; i < n && !s.empty(); ++i) s[at(s.size())] = static_cast<char>(rng() % 256);
      break;
    case 2: {  // a range deleted
      size_t from = at(s.size());
      // Removes 1 to 40 bytes, and no more than remain after `from`.
      s.erase(from, 1 + at(std::min<size_t>(40, s.size() - from)));
      break;
    }
    case 3: {  // a range duplicated
      size_t from = at(s.size());
      size_t length = 1 + at(std::min<size_t>(60, s.size() - from));
      s.insert(at(s.size()), s.substr(from, length));
      break;
    }
    default: {  // a value swapped
      // Starts from valid JSON, as a failed parse would throw here. The result stays valid JSON,
      // so this damage gets past the parser to the loader's own checks.
      Json doc = Json::parse(original);
      std::vector<Json*> nodes;
      CollectNodes(doc, nodes);
      *nodes[at(nodes.size())] = SomeValue(rng);
      s = doc.dump(1);
      break;
    }
  }
  return s;
}

class ContentFuzzTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestComponents(); }
  void TearDown() override { Assets::Clear(); }
};

TEST_F(ContentFuzzTest, MalformedFilesFailCleanlyOrLoad) {
  TempContent content;
  content.CopyFrom(SampleContentDir());
  // Read before anything is damaged, so each case starts from intact text.
  std::vector<std::string> originals;
  for (const std::string& f : FuzzedFiles()) originals.push_back(ReadAll(content.dir() / f));

  int loaded = 0;
  int badJson = 0;
  int otherProblems = 0;
  for (int i = 0; i < kCases; ++i) {
    // Seeded with the case number, so a failing case can be repeated from the number in its
    // message.
    std::mt19937 rng(static_cast<std::mt19937::result_type>(i));
    size_t which = rng() % FuzzedFiles().size();
    std::string mutated = Mutate(originals[which], rng);
    content.Write(FuzzedFiles()[which], mutated);
    // Stored assets are returned without reading their file again, so without this a damaged shape
    // file could go unnoticed.
    Assets::Clear();
    RegisterShapes();
    {
      World world;
      LoadResult r = Content::LoadScene(world, "Nested");
      if (r.ok) {
        ++loaded;
        EXPECT_TRUE(r.errors.empty()) << "case " << i;
        // Runs the loaded objects for one frame, so trouble that only shows after loading is met
        // too.
        world.Tick(0.02f);
      } else {
        ASSERT_FALSE(r.errors.empty()) << "case " << i;
        for (const ContentError& e : r.errors) {
          ASSERT_FALSE(e.file.empty()) << "case " << i << ": " << e.ToString();
          ASSERT_FALSE(e.reason.empty()) << "case " << i << ": " << e.ToString();
          (e.reason.rfind("invalid JSON", 0) == 0 ? badJson : otherProblems)++;
        }
        ASSERT_TRUE(world.objects().empty()) << "case " << i << " left objects behind:\n" << r.Summary();
      }
    }
    // Puts the file back, so damage does not add up over the cases.
    content.Write(FuzzedFiles()[which], originals[which]);
  }
  // The mutations reach past the parser into the builder, and some still load.
  EXPECT_GT(loaded, kCases / 50);
  // At least 301 are needed here and in the next check, and 61 loads above. Problems are counted
  // one by one, so a single case can add several.
  EXPECT_GT(badJson, kCases / 10);
  EXPECT_GT(otherProblems, kCases / 10);
  std::printf("fuzzed loads: %d loaded, %d JSON errors, %d other problems reported\n", loaded, badJson,
              otherProblems);
}

}  // namespace
}  // namespace qd::test
