// Frame building on the null backend: culling, batching, shadows, post pass, stats.
#include "engine/render/render_system.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/post_process.h"
#include "engine/render/render_assets.h"
#include "engine/render/scene_render_settings.h"

namespace qd {
namespace {

// Builds small scenes and checks the frame data and counters that come out of a world tick. Most
// tests add objects to the fixture's world, call Frame() to advance it by a sixtieth of a second,
// and then read the batches. A batch names a range in the frame's instance list through
// firstInstance and instanceCount, so checks on single objects go through that range. Changes to
// the scene or to the static quality settings must come before the Frame() call that should show
// them.
class FrameTest : public ::testing::Test {
 protected:
  FrameTest() {
    GameObject& c = world.CreateObject("Cam");
    c.tag = "MainCamera";
    camera = &c.AddComponent<Camera>();
    // The camera is not rotated and looks along +z: an object at z 0 is 10 units in front of it,
    // one at z -20 is behind it.
    c.transform().SetPosition({0, 0, -10});
    red = Colored("red", Color::Red());
    blue = Colored("blue", Color::Blue());
  }
  // The shadow distance is static and shared by all tests, so a test that changes it must not pass
  // its value on to the next.
  ~FrameTest() override { QualitySettings::shadowDistance = 40.0f; }

  static std::shared_ptr<const Material> Colored(std::string name, Color c, bool transparent = false) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->baseColor = c;
    m->transparent = transparent;
    return m;
  }
  // Takes the mesh from RenderAssets, so objects added under one name share one mesh and can be
  // batched. The renderer is returned so that a test can change its switches before the frame is
  // built.
  MeshRenderer& Add(const char* mesh, std::shared_ptr<const Material> material, Vec3 at) {
    GameObject& o = world.CreateObject(mesh);
    o.AddComponent<MeshFilter>().mesh = RenderAssets::FindMesh(mesh);
    MeshRenderer& r = o.AddComponent<MeshRenderer>();
    r.materials = {std::move(material)};
    o.transform().SetPosition(at);
    return r;
  }
  const FrameData& Frame() {
    // The tick builds the frame, so it has to run before lastFrame() is read.
    world.Tick(1.0f / 60);
    return RenderSystem::Of(world).lastFrame();
  }
  // The cast is there because the lookup wants a mutable world, while this method only reads the
  // counters.
  const RenderStats& Stats() const { return RenderSystem::Of(const_cast<World&>(world)).stats(); }

  World world;
  Camera* camera = nullptr;
  std::shared_ptr<const Material> red, blue;
};

TEST_F(FrameTest, RepeatedMeshesShareOneInstancedDrawPerMaterial) {
  // A grid of 10 by 10 boxes, x from -2.5 to 2 and z from 0 to 9, all in view. Even indices are
  // red and odd ones blue, which makes 50 of each.
  for (int i = 0; i < 100; ++i) Add("box", i % 2 == 0 ? red : blue, {static_cast<float>(i % 10) * 0.5f - 2.5f, 0, static_cast<float>(i / 10)});
  Add("sphere", red, {0, 2, 0});
  const FrameData& f = Frame();
  ASSERT_EQ(f.opaque.size(), 3u);  // red boxes, red sphere, blue boxes
  int boxes = 0;
  for (const DrawBatch& b : f.opaque) {
    if (b.mesh == RenderAssets::FindMesh("box").get()) {
      EXPECT_EQ(b.instanceCount, 50u);
      ++boxes;
    }
  }
  EXPECT_EQ(boxes, 2);
  // Batches of one material are next to each other.
  EXPECT_EQ(f.opaque[0].material, f.opaque[1].material);
  // There is no light and no post volume in this scene, so the three opaque batches are the only
  // draws.
  EXPECT_EQ(Stats().drawCalls, 3);
  EXPECT_EQ(Stats().instances, 101);
  EXPECT_EQ(f.instances.size(), 101u);
}

TEST_F(FrameTest, OpaqueBatchesThatReceiveNoShadowComeFirst) {
  // Colored() returns a pointer to const, so the material is copied to get one whose switch can be
  // changed.
  auto skin = std::make_shared<Material>(*Colored("skin", Color::White()));
  skin->receiveShadows = false;
  Add("box", red, {0, 0, 0});
  Add("sphere", skin, {1, 0, 0});
  Add("box", blue, {2, 0, 0});
  Add("sphere", red, {-1, 0, 0}).receiveShadows = false;  // the renderer's own switch
  Add("sphere", red, {-2, 0, 0});
  const FrameData& f = Frame();
  // Five objects give five batches. The two red spheres share mesh and material but differ in
  // receiving shadows, so they cannot share a draw.
  ASSERT_EQ(f.opaque.size(), 5u);
  EXPECT_FALSE(f.opaque[0].receiveShadows);
  EXPECT_FALSE(f.opaque[1].receiveShadows);
  for (size_t i = 2; i < f.opaque.size(); ++i) EXPECT_TRUE(f.opaque[i].receiveShadows) << i;
  // Among the receivers a material's batches stay next to each other: the two red ones
  // (box, sphere) and the blue box give red, red, blue or blue, red, red.
  EXPECT_EQ(f.opaque[3].material, red.get());
}

TEST_F(FrameTest, HiddenThingsAreNotDrawn) {
  MeshRenderer& disabled = Add("box", red, {0, 0, 0});
  MeshRenderer& inactive = Add("box", red, {1, 0, 0});
  MeshRenderer& behind = Add("box", red, {0, 0, -20});
  // In front of the camera at depth 15 but 200 units to the side, so it falls outside the view.
  MeshRenderer& beside = Add("box", red, {200, 0, 5});
  MeshRenderer& shown = Add("box", red, {0, 1, 0});
  disabled.SetEnabled(false);
  inactive.gameObject().SetActive(false);
  const FrameData& f = Frame();
  ASSERT_EQ(f.opaque.size(), 1u);
  EXPECT_EQ(f.opaque[0].instanceCount, 1u);
  // The last column of the model matrix is the position. A height of 1 proves that the one
  // instance left is the shown box.
  EXPECT_NEAR(f.instances[0].model[3].y, 1, 1e-6);
  (void)behind;
  (void)beside;
  (void)shown;
  world.Destroy(shown.gameObject());
  world.Tick(1.0f / 60);  // destroyed at the end of this frame
  EXPECT_TRUE(Frame().opaque.empty());
}

TEST_F(FrameTest, InstancesCarryEachRenderersBlockColourPerSlot) {
  auto two = std::make_shared<Mesh>();
  *two = primitives::Box();
  // The second submesh reuses the box's vertices with the quad's indices, which works because a
  // box has at least as many vertices as a quad.
  two->SetTriangles(primitives::Quad().GetTriangles(0), 1);
  GameObject& o = world.CreateObject("two");
  o.AddComponent<MeshFilter>().mesh = two;
  MeshRenderer& r = o.AddComponent<MeshRenderer>();
  r.materials = {red, blue};
  MaterialPropertyBlock b;
  b.SetColor("_BaseColor", Color::Green());
  r.SetPropertyBlock(b, 1);
  const FrameData& f = Frame();
  ASSERT_EQ(f.opaque.size(), 2u);
  for (const DrawBatch& batch : f.opaque) {
    // The block's colour travels with the instance while the batch keeps the shared material. Slot
    // 1 therefore draws green although its material is still the blue one.
    const Vec4 c = f.instances[batch.firstInstance].baseColor;
    if (batch.subMesh == 0) {
      EXPECT_EQ(batch.material, red.get());
      EXPECT_EQ(c, (Vec4{1, 0, 0, 1}));
    } else {
      EXPECT_EQ(batch.material, blue.get());
      EXPECT_EQ(c, (Vec4{0, 1, 0, 1}));
    }
  }
}

TEST_F(FrameTest, TransparentSurfacesComeFarToNearAfterTheOpaqueOnes) {
  auto glass = Colored("glass", Color{1, 1, 1, 0.5f}, true);
  auto smoke = Colored("smoke", Color{0, 0, 0, 0.5f}, true);
  // The depths are added out of order (0, 20, 10, 15), so a frame that merely kept the order of
  // creation would fail.
  Add("box", glass, {0, 0, 0});
  Add("box", smoke, {0, 0, 20});
  Add("box", glass, {0, 0, 10});
  Add("box", glass, {0, 0, 15});
  Add("box", red, {0, 0, 5});
  const FrameData& f = Frame();
  ASSERT_EQ(f.opaque.size(), 1u);
  ASSERT_EQ(f.transparent.size(), 2u);  // smoke at 20, then the three glass boxes in one draw
  EXPECT_EQ(f.transparent[0].material, smoke.get());
  EXPECT_EQ(f.transparent[1].instanceCount, 3u);
  // Starts beyond every depth used and is carried across batches, so the whole list must run 20,
  // 15, 10, 0 and not just each batch on its own.
  float last = 1e9f;
  for (const DrawBatch& b : f.transparent) {
    for (uint32_t i = 0; i < b.instanceCount; ++i) {
      const float z = f.instances[b.firstInstance + i].model[3].z;
      EXPECT_LT(z, last);
      last = z;
    }
  }
}

// A round mesh small on screen draws its coarse mesh; what counts is its size in pixels.
TEST_F(FrameTest, RoundMeshesSmallOnScreenDrawTheirCoarseMesh) {
  const auto sphere = RenderAssets::FindMesh("sphere");
  const auto box = RenderAssets::FindMesh("box");
  // The cases below read through this pointer, so the test must stop here if the sphere has no
  // coarse mesh.
  ASSERT_NE(sphere->coarse, nullptr);
  ASSERT_EQ(box->coarse, nullptr);
  struct Case {
    const char* mesh;
    float depth;
    int screenHeight;
    // Compared by address. The shared pointers above keep these meshes alive while the cases run.
    const Mesh* drawn;
  };
  // The unit sphere's bounding radius is 0.87: at a 1280-pixel screen it is 96 pixels on
  // screen at depth 10, 32 at depth 30 and 11 at depth 90; half that at 640 pixels.
  for (const Case c : {Case{"sphere", 10, 1280, sphere.get()}, Case{"sphere", 30, 1280, sphere.get()},
                       Case{"sphere", 90, 1280, sphere->coarse.get()}, Case{"sphere", 30, 640, sphere->coarse.get()},
                       Case{"box", 90, 1280, box.get()}}) {
    World w;
    GameObject& cam = w.CreateObject("Cam");
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>();
    // Sets a 9:16 portrait screen, 720 by 1280 or 360 by 640. At depth 30 the sphere covers 32
    // pixels on the first and about 16 on the second, so the same distance must give the full mesh
    // once and the coarse one once.
    RenderSystem::Of(w).SetScreenSize(c.screenHeight * 9 / 16, c.screenHeight);
    GameObject& o = w.CreateObject(c.mesh);
    o.AddComponent<MeshFilter>().mesh = RenderAssets::FindMesh(c.mesh);
    o.AddComponent<MeshRenderer>().materials = {red};
    o.transform().SetPosition({0, 0, c.depth});
    w.Tick(1.0f / 60);
    const FrameData& f = RenderSystem::Of(w).lastFrame();
    ASSERT_EQ(f.opaque.size(), 1u) << c.mesh << " at " << c.depth;
    EXPECT_EQ(f.opaque[0].mesh, c.drawn) << c.mesh << " at " << c.depth << " on " << c.screenHeight << " pixels";
  }
}

TEST_F(FrameTest, ShadowDistanceZeroSwitchesShadowsOff) {
  GameObject& sun = world.CreateObject("Sun");
  Light& light = sun.AddComponent<Light>();
  sun.transform().SetEulerAngles({50, 30, 0});
  MeshRenderer& caster = Add("box", red, {0, 0, 0});
  MeshRenderer& noCast = Add("sphere", red, {2, 0, 0});
  // Still drawn in the opaque pass, but must be missing from the shadow pass.
  noCast.castShadows = false;
  Add("box", red, {0, 0, -12});  // behind the camera, but its shadow may fall into view

  QualitySettings::shadowDistance = 40;
  const FrameData& on = Frame();
  EXPECT_TRUE(on.shadows);
  uint32_t casters = 0;
  for (const DrawBatch& b : on.shadowCasters) casters += b.instanceCount;
  // The box in view and the one behind the camera. The sphere has opted out.
  EXPECT_EQ(casters, 2u);
  EXPECT_EQ(Stats().shadowDrawCalls, 1);
  // One shadow draw for both boxes, then two opaque draws, the box in view and the sphere. The box
  // behind the camera is culled there.
  EXPECT_EQ(Stats().drawCalls, 1 + 2);

  QualitySettings::shadowDistance = 0;
  const FrameData& off = Frame();
  EXPECT_FALSE(off.shadows);
  EXPECT_EQ(Stats().shadowDrawCalls, 0);
  EXPECT_EQ(Stats().drawCalls, 2);

  // The distance goes back to 40 first, so that only the light's own switch can turn the shadows
  // off.
  QualitySettings::shadowDistance = 40;
  light.shadows = false;
  EXPECT_FALSE(Frame().shadows);
  (void)caster;
}

// Each caster's flat shadow falls on the highest flat top under it that it stands on.
TEST_F(FrameTest, FlatShadowsFallOnTheFlatTopUnderEachCaster) {
  camera->transform().SetPosition({0, 12, -12});
  camera->transform().LookAt({0, 0, 0});
  world.CreateObject("Sun").AddComponent<Light>().transform().SetEulerAngles({60, 20, 0});
  MeshRenderer& floor = Add("box", red, {0, -0.5f, 0});  // top at 0
  // A unit box centred at -0.5 has its top at 0. Scaled by 20 it reaches from -10 to 10 in x and
  // z, which is why the ball at x 15 has no ground.
  floor.transform().SetLocalScale({20, 1, 20});
  // Keeps the floor out of the caster list. It must still serve as ground for the others.
  floor.castShadows = false;
  Add("box", red, {4, 0.5f, 0});                                     // a crate, top at 1
  Add("box", red, {-4, 0.5f, 4}).transform().SetEulerAngles({0, 0, 30});  // a tilted one
  Add("sphere", red, {0, 0.5f, 4});                                  // a rock: round top

  struct Case {
    const char* what;
    const char* mesh;
    Vec3 at;
    float ground;  // NaN: casts no flat shadow
  };
  // A sphere reaches 0.5 below its centre: at height 1.5 over the crate it touches the top at 1,
  // and at 0.45 it sinks 0.05 into the floor and must still find 0. The tilted crate and the rock
  // have no level top, so the balls over them get the floor's 0.
  const Case cases[] = {
      {"ball on the floor", "sphere", {0, 0.5f, -3}, 0},
      {"ball sunk a little into the floor", "sphere", {2, 0.45f, -3}, 0},
      {"ball on the crate", "sphere", {4, 1.5f, 0}, 1},
      {"ball beside the crate", "sphere", {6, 0.5f, -3}, 0},
      {"ball over the tilted crate", "sphere", {-4, 2.5f, 4}, 0},
      {"ball on the rock", "sphere", {0, 1.5f, 4}, 0},
      {"ball hanging in the air", "sphere", {-2, 3, -3}, 0},
      {"ball off the floor's edge", "sphere", {15, 0.5f, 0}, kNoGround},
      {"board lying flat on the floor", "plane", {-6, 0, -6}, kNoGround},
      {"a box that receives shadows too", "box", {-7, 0.5f, 2}, 0},
  };
  for (const Case& c : cases) Add(c.mesh, blue, c.at);

  const FrameData& f = Frame();
  ASSERT_TRUE(f.shadows);
  // The two lists run in parallel: entry i of shadowGround belongs to entry i of shadowInstances.
  ASSERT_EQ(f.shadowGround.size(), f.shadowInstances.size());
  for (const Case& c : cases) {
    int found = 0;
    for (size_t i = 0; i < f.shadowInstances.size(); ++i) {
      // Finds the caster by position, since batching need not keep the order in which objects were
      // added. This needs every case to stand at a place of its own.
      if (glm::length(Vec3(f.shadowInstances[i].model[3]) - c.at) > 1e-4f) continue;
      ++found;
      // NaN equals nothing, itself included, so it needs its own check instead of a comparison
      // within a tolerance.
      if (std::isnan(c.ground)) {
        EXPECT_TRUE(std::isnan(f.shadowGround[i])) << c.what << ": " << f.shadowGround[i];
      } else {
        EXPECT_NEAR(f.shadowGround[i], c.ground, 1e-4f) << c.what;
      }
    }
    // Also guards against a case passing unchecked: a caster without ground must still be in the
    // list, exactly once.
    EXPECT_EQ(found, 1) << c.what;
  }
}

TEST_F(FrameTest, PostVolumeDrawsWithItsRuntimeProfileCopy) {
  PostProcessVolume& v = world.CreateObject("Post").AddComponent<PostProcessVolume>();
  v.sharedProfile.vignette.intensity = 0.25f;
  EXPECT_FLOAT_EQ(Frame().vignetteIntensity, 0.25f);
  EXPECT_TRUE(RenderSystem::Of(world).lastFrame().post);

  // From this call on, frames draw with the runtime copy. Edits to it show in the next frame and
  // leave the shared profile as it was.
  PostProcessProfile& runtime = v.profile();
  runtime.vignette.intensity = 0.4f;
  runtime.colorGrading.colorFilter = Color{1, 0.5f, 0.5f, 1};
  const FrameData& f = Frame();
  EXPECT_FLOAT_EQ(f.vignetteIntensity, 0.4f);
  EXPECT_EQ(f.colorFilter, (Color{1, 0.5f, 0.5f, 1}));
  EXPECT_FLOAT_EQ(v.sharedProfile.vignette.intensity, 0.25f);
  EXPECT_EQ(v.sharedProfile.colorGrading.colorFilter, Color::White());
  // A second call must return the same copy, or edits made through the first reference would be
  // lost.
  EXPECT_EQ(&v.profile(), &runtime);

  // No vignette and a white filter leave the image as it is, so the post pass must be skipped
  // altogether.
  runtime.vignette.intensity = 0;
  runtime.colorGrading.colorFilter = Color::White();
  EXPECT_FALSE(Frame().post);
  // Where an eased filter comes to rest, a hair short of white: no pixel would change.
  runtime.colorGrading.colorFilter = Color{1, 0.99999988f, 0.99999988f, 1};
  EXPECT_FALSE(Frame().post);
  // The near-white filter is also handed on as exactly white, not as the eased value.
  EXPECT_EQ(Frame().colorFilter, Color::White());
  runtime.colorGrading.colorFilter = Color{1, 0.995f, 1, 1};  // a visible tint, however slight
  EXPECT_TRUE(Frame().post);
  runtime.vignette.intensity = 0.8f;
  v.weight = 0.5f;
  // The volume's weight scales the effect: 0.8 times 0.5 gives 0.4.
  EXPECT_FLOAT_EQ(Frame().vignetteIntensity, 0.4f);
}

TEST_F(FrameTest, SceneRenderSettingsSetTheWorldsFogAndRejectUnknownModes) {
  SceneRenderSettings& s = world.CreateObject("Env").AddComponent<SceneRenderSettings>();
  s.fog = true;
  s.fogColor = Color::Green();
  s.fogMode = "linear";
  s.fogStartDistance = 5;
  s.fogEndDistance = 50;
  s.Apply();
  // Held by reference, so the checks after the second Apply() see the current values too.
  const RenderSettings& r = RenderSettings::Current();
  EXPECT_TRUE(r.fog);
  EXPECT_EQ(r.fogColor, Color::Green());
  EXPECT_EQ(r.fogMode, FogMode::Linear);
  // The tick copies the settings into the frame, so drawing works from the frame's own values.
  EXPECT_EQ(Frame().settings.fogEndDistance, 50);
  LogCapture log;
  s.fogMode = "thick";
  s.Apply();
  EXPECT_TRUE(log.Contains("fogMode 'thick'"));
  // An unknown mode is logged and the last valid one stays in force.
  EXPECT_EQ(r.fogMode, FogMode::Linear);
}

TEST_F(FrameTest, WithoutACameraOnlyTheOverlayDraws) {
  Add("box", red, {0, 0, 0});
  camera->SetEnabled(false);
  const FrameData& f = Frame();
  EXPECT_FALSE(f.hasCamera);
  EXPECT_TRUE(f.opaque.empty());
  // The box is not drawn without a camera, and this scene has no overlay content, so nothing is
  // left to draw.
  EXPECT_EQ(Stats().drawCalls, 0);
  // The frame is still built and counted: this was the world's first tick.
  EXPECT_EQ(Stats().frames, 1u);
}

}  // namespace
}  // namespace qd
