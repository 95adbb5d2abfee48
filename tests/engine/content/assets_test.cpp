// The asset store, and assets of registered kinds built from their content descriptions.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/core/assets.h"
#include "tests/engine/content/test_content.h"

namespace qd::test {
namespace {

// kAssetKind ties the type to its place in the store: Assets::Get<Tone>("beep") finds what was
// added under "tone" and "beep".
struct Tone {
  static constexpr std::string_view kAssetKind = "tone";
  int pitch = 0;
};

// What a tone's JSON may hold. A key that DescribeFields does not add is reported as a problem,
// and a missing pitch stays at 440.
struct ToneDesc {
  static constexpr std::string_view TypeName() { return "ToneDesc"; }
  int pitch = 440;
  static void DescribeFields(FieldList<ToneDesc>& f) { f.Add("pitch", &ToneDesc::pitch); }
};

// The store is static and shared between tests, so it is emptied before and after each one. Clear
// keeps registered kinds, so the builder may not depend on a fixture object.
class AssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Assets::Clear();
    RegisterShapes();
    builds = 0;
    Assets::RegisterKind<ToneDesc, Tone>([](const ToneDesc& d, AssetContext&) -> std::shared_ptr<const Tone> {
      // Counted before the check, so a description the builder rejects also counts as a build.
      ++builds;
      if (d.pitch % 2 != 0) throw std::invalid_argument("pitch must be even");
      return std::make_shared<const Tone>(Tone{d.pitch});
    });
  }
  void TearDown() override { Assets::Clear(); }
  static inline int builds = 0;  // the kind outlives the fixture
};

TEST_F(AssetsTest, TheStoreKeepsAssetsByKindAndName) {
  auto a = std::make_shared<const Tone>(Tone{1});
  auto b = std::make_shared<const Tone>(Tone{2});
  Assets::Add("tone", "beep", a);
  Assets::Add("tone", "alarm", b);
  EXPECT_EQ(Assets::Get<Tone>("beep"), a);
  EXPECT_EQ(Assets::Find("tone", "alarm"), b);
  EXPECT_EQ(Assets::Find("shape", "beep"), nullptr) << "names are per kind";
  // Names come back sorted, not in the order they were added.
  EXPECT_EQ(Assets::Names("tone"), (std::vector<std::string>{"alarm", "beep"}));
  Assets::Add("tone", "beep", b);
  EXPECT_EQ(Assets::Get<Tone>("beep"), b) << "adding again replaces";
  Assets::Clear();
  EXPECT_EQ(Assets::Get<Tone>("alarm"), nullptr);
  EXPECT_NE(Assets::FindKind("tone"), nullptr) << "kinds stay registered";
}

// Low has a file of its own, while High and Default are entries of the list file tones.json. The
// first load stores the asset, so the second returns the same pointer and the builder has run
// once.
TEST_F(AssetsTest, DescribedAssetsAreBuiltOnceFromTheirFileOrListEntry) {
  TempContent content;
  content.Write("tones/Low.json", R"({"pitch": 110})");
  content.Write("tones.json", R"({"High": {"pitch": 880}, "Default": {}})");
  LoadResult r;
  std::shared_ptr<const Tone> low = Content::LoadAsset<Tone>("Low", r);
  ASSERT_NE(low, nullptr) << r.Summary();
  EXPECT_EQ(low->pitch, 110);
  EXPECT_EQ(Content::LoadAsset<Tone>("Low", r), low);
  EXPECT_EQ(builds, 1);
  ASSERT_NE(Content::LoadAsset<Tone>("High", r), nullptr);
  EXPECT_EQ(Assets::Get<Tone>("High")->pitch, 880);
  EXPECT_EQ(Content::LoadAsset<Tone>("Default", r)->pitch, 440) << "a description starts from the defaults";
  EXPECT_TRUE(r.ok) << r.Summary();

  // The result is reused and had no errors until now, so the single error below belongs to this
  // misspelt name.
  EXPECT_EQ(Content::LoadAsset<Tone>("Hihg", r), nullptr);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].reason.find("no tone asset 'Hihg'"), std::string::npos) << r.errors[0].ToString();
  EXPECT_NE(r.errors[0].reason.find("did you mean 'High'?"), std::string::npos) << r.errors[0].ToString();
}

TEST_F(AssetsTest, ProblemsInADescriptionAreReportedAndNothingIsStored) {
  TempContent content;
  content.Write("tones.json", R"({
    "Typo": {"pich": 3, "pitch": "high"},
    "Odd": {"pitch": 441}
  })");
  LoadResult r;
  EXPECT_EQ(Content::LoadAsset<Tone>("Typo", r), nullptr);
  ASSERT_EQ(r.errors.size(), 2u) << r.Summary();
  EXPECT_EQ(r.errors[0].pointer, "/Typo/pich");
  EXPECT_EQ(r.errors[0].line, 2);
  EXPECT_EQ(r.errors[1].pointer, "/Typo/pitch");
  EXPECT_EQ(builds, 0) << "the builder only sees descriptions without problems";

  // A fresh result, so the two errors of Typo are not counted again.
  LoadResult odd;
  EXPECT_EQ(Content::LoadAsset<Tone>("Odd", odd), nullptr);
  ASSERT_EQ(odd.errors.size(), 1u);
  // The text of the builder's exception comes last, after the file, location, line, kind and name.
  EXPECT_EQ(odd.errors[0].ToString(),
            (content.dir() / "tones.json").generic_string() + ": /Odd (line 3): tone 'Odd': pitch must be even");
  EXPECT_EQ(Assets::Find("tone", "Odd"), nullptr);
  EXPECT_EQ(Assets::Find("tone", "Typo"), nullptr);
}

}  // namespace
}  // namespace qd::test
