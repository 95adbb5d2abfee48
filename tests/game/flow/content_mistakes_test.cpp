// One mistake in the game's content, one error: each case below makes a single mistake in a
// copy of the game's content and loads the level configuration (or the template that holds
// the mistake). The load must name exactly one problem, in the file to fix, however many
// levels and sections use the broken piece.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/register_components.h"
#include "engine/content/content.h"
#include "engine/core/world.h"

namespace qd {
namespace {

namespace fs = std::filesystem;

struct Edit {
  const char* file;  // under the content root
  const char* from;  // the first occurrence is replaced (all of them when `everywhere`)
  const char* to;
  bool everywhere = false;
};

struct Mistake {
  const char* name;
  std::vector<Edit> edits;
  const char* load;        // the template loaded
  const char* errorFile;   // the end of the file the error must name
  const char* reasonPart;  // a part of its reason
};

void PrintTo(const Mistake& m, std::ostream* os) { *os << m.name; }

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ContentMistake : public ::testing::TestWithParam<Mistake> {
 protected:
  void SetUp() override {
    app::RegisterAllComponents();
    const fs::path source = fs::path(std::getenv("QD_SOURCE_DIR")) / "content";
    root_ = fs::path(::testing::TempDir()) / ("qd_mistake_" + std::string(GetParam().name));
    fs::remove_all(root_);
    fs::create_directories(root_);
    for (const auto& entry : fs::directory_iterator(source)) {
      if (entry.path().filename() == "test") continue;
      fs::copy(entry.path(), root_ / entry.path().filename(), fs::copy_options::recursive);
    }
    Content::SetRoot(root_.generic_string());
  }
  void TearDown() override {
    Content::SetRoot(std::string(std::getenv("QD_SOURCE_DIR")) + "/content");
    fs::remove_all(root_);
  }

  void Apply(const Edit& e) {
    const fs::path p = root_ / e.file;
    std::string text = Read(p);
    const std::string from = e.from;
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << e.file << " does not hold " << e.from;
    for (; at != std::string::npos; at = e.everywhere ? text.find(from, at + std::string(e.to).size()) : std::string::npos) {
      text.replace(at, from.size(), e.to);
    }
    std::ofstream(p) << text;
  }

  fs::path root_;
  World world;
};

TEST_P(ContentMistake, IsReportedOnceInTheFileToFix) {
  const Mistake& m = GetParam();
  for (const Edit& e : m.edits) ASSERT_NO_FATAL_FAILURE(Apply(e));
  LoadResult result;
  GameObject* loaded = Content::LoadTemplate(world, m.load, result);
  EXPECT_EQ(loaded, nullptr);
  ASSERT_EQ(result.errors.size(), 1u) << result.Summary();
  const ContentError& error = result.errors[0];
  EXPECT_TRUE(error.file.ends_with(m.errorFile)) << error.ToString();
  EXPECT_NE(error.reason.find(m.reasonPart), std::string::npos) << error.ToString();
  EXPECT_GT(error.line, 0) << error.ToString();
}

// SectionPair is used by four levels, SectionGuard by three (all misspelt alike in one
// case), Enemy by most sections.
const Mistake kMistakes[] = {
    {"TrailingCommaInASectionTemplate",
     {{"templates/SectionPair.json", "\"SectionData\": {}", "\"SectionData\": {},"}},
     "LevelConfig", "templates/SectionPair.json", "invalid JSON"},
    {"SectionTemplateWithoutStopTrigger",
     {{"templates/SectionPair.json", "\"SectionStop\": {},", ""}},
     "LevelConfig", "templates/LevelConfig.json", "templates/SectionPair.json) has no stop trigger"},
    {"SectionTemplateWithoutSectionData",
     {{"templates/SectionGuard.json", "\"SectionData\": {}", ""}},
     "LevelConfig", "templates/LevelConfig.json", "templates/SectionGuard.json) has no SectionData"},
    {"MisspeltSectionTemplate",
     {{"templates/LevelConfig.json", "\"template\": \"SectionGuard\"", "\"template\": \"SectionGaurd\"", true}},
     "LevelConfig", "templates/LevelConfig.json", "did you mean 'SectionGuard'"},
    {"TrailingCommaInTheEnemy",
     {{"templates/Enemy.json", "\"tag\": \"Enemy\",", "\"tag\": \"Enemy\",,"}},
     "LevelConfig", "templates/Enemy.json", "invalid JSON"},
    {"MisspeltFieldOfTheEnemy",
     {{"templates/Enemy.json", "\"IsRagDoll\": true", "\"IsRagdoll\": true"}},
     "LevelConfig", "templates/Enemy.json", "did you mean 'IsRagDoll'"},
    {"SectionCountOutOfRange",
     {{"templates/LevelConfig.json", "\"numOfSections\": 0,", "\"numOfSections\": 5000,"}},
     "LevelConfig", "templates/LevelConfig.json", "is outside 0 to 1000"},
    {"StillSweep",
     {{"templates/Player.json", "\"rotSpeed\": 3.36", "\"rotSpeed\": 0"}},
     "Player", "templates/Player.json", "rotSpeed"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ContentMistake, ::testing::ValuesIn(kMistakes),
                         [](const ::testing::TestParamInfo<Mistake>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace qd
