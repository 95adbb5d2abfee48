// Property blocks colour one renderer (or one slot) and never the shared material.
#include "engine/render/material.h"

#include <gtest/gtest.h>

#include "engine/core/assets.h"
#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/gradient_background.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_assets.h"

namespace qd {
namespace {

// Checks the order in which a drawn colour is looked up: slot block, renderer-wide block,
// material, and for the gradient background its own fields last. The property tests write blocks
// through SetPropertyBlock or straight into a block, then read the result back through
// ResolveColor, the drawn colours or the block itself. The asset test builds a material from
// described fields and works on static registries, which it fills and then clears. Bad input is
// tested with CheckCapture and LogCapture, which must exist before the faulty call to record it.
std::shared_ptr<const Material> MakeMaterial(std::string name, Color base) {
  auto m = std::make_shared<Material>();
  m->name = std::move(name);
  m->baseColor = base;
  return m;
}

TEST(PropertyBlock, OverridesOneRendererAndLeavesTheSharedMaterial) {
  World world;
  auto shared = MakeMaterial("wall", Color::Red());
  MeshRenderer& a = world.CreateObject("a").AddComponent<MeshRenderer>();
  MeshRenderer& b = world.CreateObject("b").AddComponent<MeshRenderer>();
  // Both renderers hold the same material object, so a colour written into it through one of them
  // would show up in the other.
  a.materials = {shared};
  b.materials = {shared};

  MaterialPropertyBlock block;
  a.GetPropertyBlock(block, 0);
  EXPECT_TRUE(block.isEmpty());
  // Set by name here and read by id below, so both must lead to the same entry.
  block.SetColor("_BaseColor", Color::Blue());
  a.SetPropertyBlock(block, 0);

  EXPECT_EQ(a.ResolveColor(0, Shader::kBaseColor), Color::Blue());
  EXPECT_EQ(b.ResolveColor(0, Shader::kBaseColor), Color::Red());
  EXPECT_EQ(shared->baseColor, Color::Red());
  // Compares addresses: setting a block must not swap in a private copy of the material.
  EXPECT_EQ(a.sharedMaterial(), shared.get());

  // The block given was copied: changing it afterwards changes nothing.
  block.SetColor(Shader::kBaseColor, Color::Green());
  EXPECT_EQ(a.ResolveColor(0, Shader::kBaseColor), Color::Blue());
  // A fresh block, because the first one is green by now and could not show what the renderer
  // kept.
  MaterialPropertyBlock readBack;
  a.GetPropertyBlock(readBack, 0);
  EXPECT_EQ(readBack.GetColor("_BaseColor"), Color::Blue());
}

TEST(PropertyBlock, SlotBlockBeatsRendererBlockBeatsMaterial) {
  World world;
  MeshRenderer& r = world.CreateObject("r").AddComponent<MeshRenderer>();
  r.materials = {MakeMaterial("a", Color::Red()), MakeMaterial("b", Color::Green())};
  MaterialPropertyBlock whole, slot1;
  whole.SetColor(Shader::kBaseColor, Color::White());
  slot1.SetColor(Shader::kBaseColor, Color::Blue());
  // Only slot 1 gets a block, so slot 0 falls through to its red material while blue hides slot
  // 1's green.
  r.SetPropertyBlock(slot1, 1);
  EXPECT_EQ(r.ResolveColor(0, Shader::kBaseColor), Color::Red());
  EXPECT_EQ(r.ResolveColor(1, Shader::kBaseColor), Color::Blue());
  // Without a slot the block covers the whole renderer. It is set after the slot's block and still
  // loses to it: the level decides, not the order of the calls.
  r.SetPropertyBlock(whole);
  EXPECT_EQ(r.ResolveColor(0, Shader::kBaseColor), Color::White());
  EXPECT_EQ(r.ResolveColor(1, Shader::kBaseColor), Color::Blue());
  // A property the slot's block lacks still comes from the renderer-wide block.
  whole.SetColor(Shader::kTopColor, Color::Black());
  // The renderer keeps a copy, so the added top colour reaches it only by setting the block again.
  r.SetPropertyBlock(whole);
  EXPECT_EQ(r.ResolveColor(1, Shader::kTopColor), Color::Black());
  EXPECT_TRUE(r.HasPropertyBlock());
}

TEST(PropertyBlock, UnknownPropertiesReadAsTransparentBlackAndCapacityIsGuarded) {
  MaterialPropertyBlock b;
  EXPECT_EQ(b.GetColor("_BaseColor"), Color::Clear());
  EXPECT_EQ(Shader::PropertyToID("_BaseColor"), Shader::kBaseColor);
  EXPECT_EQ(Shader::PropertyToID("_TopColor"), Shader::kTopColor);
  EXPECT_EQ(Shader::PropertyToID("_BottomColor"), Shader::kBottomColor);
  // An unknown name gets an id on first use and keeps it. The id must lie above the built-in ones,
  // or a custom property would overwrite a built-in colour.
  const int custom = Shader::PropertyToID("_SomethingElse");
  EXPECT_EQ(Shader::PropertyToID("_SomethingElse"), custom);
  EXPECT_GT(custom, Shader::kBottomColor);
  // Fills the block to its limit with distinct ids: 100 holds 0, 101 holds 1, and so on up to 107,
  // which holds 7.
  for (int i = 0; i < MaterialPropertyBlock::kCapacity; ++i) b.SetFloat(100 + i, static_cast<float>(i));
  LogCapture log;
  CheckCapture capture;
  // One property too many: it is refused with one failed check and one logged message, and is not
  // stored.
  b.SetFloat(999, 1.0f);
  EXPECT_EQ(capture.failures(), 1);
  EXPECT_TRUE(log.Contains("at most 8"));
  EXPECT_FALSE(b.HasProperty(999));
  // The last accepted entry keeps its value, so the refused one did not overwrite it.
  EXPECT_FLOAT_EQ(b.GetFloat(107), 7.0f);
}

TEST(GradientBackgroundColours, BlockThenMaterialThenOwnFieldsTintedByBase) {
  World world;
  GradientBackground& g = world.CreateObject("bg").AddComponent<GradientBackground>();
  g.topColor = Color::Red();
  g.bottomColor = Color::Green();
  EXPECT_EQ(g.drawnTopColor(), Color::Red());
  auto m = std::make_shared<Material>();
  m->topColor = Color::Blue();
  m->bottomColor = Color::White();
  m->baseColor = Color{0.5f, 0.5f, 0.5f, 1};
  g.materials = {m};
  // The material's blue (0, 0, 1) times its base colour of 0.5 gives (0, 0, 0.5). The component's
  // own red no longer counts.
  EXPECT_EQ(g.drawnTopColor(), (Color{0, 0, 0.5f, 1}));
  MaterialPropertyBlock b;
  b.SetColor("_TopColor", Color::White());
  // Replaces the material's grey tint too. With the 0.5 still applied, the white top below would
  // come out grey.
  b.SetColor("_BaseColor", Color::White());
  b.SetColor("_BottomColor", Color::Black());
  g.SetPropertyBlock(b, 0);
  EXPECT_EQ(g.drawnTopColor(), Color::White());
  EXPECT_EQ(g.drawnBottomColor(), Color::Black());
  EXPECT_EQ(m->topColor, Color::Blue());
}

}  // namespace
}  // namespace qd

namespace qd {
namespace {

class RecordingContext final : public AssetContext {
 public:
  [[nodiscard]] std::string_view assetName() const override { return "wall"; }
  // Keeps each error as "field: reason", so the test can require that the build reported none.
  void Error(std::string_view field, std::string reason) override { errors.push_back(std::string(field) + ": " + reason); }
  std::vector<std::string> errors;
};

TEST(RenderAssetsStore, BuiltInsReachTheStoreAndMaterialsBuildFromTheirFields) {
  RegisterRenderAssets();
  // Equal pointers mean the store and RenderAssets hand out the same object, not two equal ones.
  EXPECT_EQ(Assets::Get<Mesh>("capsule"), RenderAssets::FindMesh("capsule"));
  EXPECT_EQ(Assets::Get<Material>("Default"), RenderAssets::FindMaterial("Default"));
  const AssetKind* kind = Assets::FindKind(Material::kAssetKind);
  ASSERT_NE(kind, nullptr);
  RecordingContext ctx;
  auto built = kind->build(
      [](void* desc) {
        // As the loader does: through the described fields, by name.
        for (const FieldDesc& f : TypeOf<Material>().fields) {
          // Access returns an untyped pointer, so each cast must match the field's real type.
          if (f.name == "baseColor") *static_cast<Color*>(f.access(desc)) = Color::Red();
          if (f.name == "unlit") *static_cast<bool*>(f.access(desc)) = true;
        }
        return true;
      },
      ctx);
  // The build result carries no type. This cast holds only because the kind was looked up with
  // Material's own key.
  auto material = std::static_pointer_cast<const Material>(built);
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->name, "wall");
  EXPECT_EQ(material->baseColor, Color::Red());
  EXPECT_TRUE(material->unlit);
  EXPECT_TRUE(ctx.errors.empty());
  Assets::Clear();
  EXPECT_NE(RenderAssets::FindMesh("box"), nullptr);  // built-ins outlive a cleared store
  EXPECT_EQ(RenderAssets::FindMesh("wall"), nullptr);
}

// A negative slot is a fault of the caller: caught at the call, and nothing changes.
TEST(PropertyBlock, ANegativeSlotIsCaughtAndChangesNothing) {
  CheckCapture capture;
  MaterialPropertyBlock block;
  block.SetColor(Shader::kBaseColor, Color::Blue());
  World world;
  MeshRenderer& r = world.CreateObject("r").AddComponent<MeshRenderer>();
  // Red, so that a blue block stored by mistake would show, whether -1 were taken for slot 0 or
  // for the whole renderer.
  r.materials = {MakeMaterial("a", Color::Red())};
  r.SetPropertyBlock(block, -1);
  EXPECT_EQ(capture.failures(), 1);
  // The failure must name the engine source that made the check, not this test.
  EXPECT_NE(capture.lastPlace().find("engine/render/renderer.cpp"), std::string_view::npos);
  EXPECT_EQ(r.ResolveColor(0, Shader::kBaseColor), Color::Red());
}

}  // namespace
}  // namespace qd
