// A steady frame of a lit scene with effects allocates nothing while it is built.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gradient_background.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/post_process.h"
#include "engine/render/render_assets.h"
#include "engine/render/render_system.h"
#include "tests/support/alloc_counter.h"

namespace qd {
namespace {

// Gives each piece something to change in every tick, its rotation and its colour, so the measured
// frames are not ones in which the scene stands still.
class Spinner : public Component {
  QD_COMPONENT(Spinner)

 public:
  MeshRenderer* target = nullptr;
  void Update() override {
    transform().Rotate({0, 1, 0});
    MaterialPropertyBlock b;
    // The block is read, changed and written back, so what slot 0 already holds is carried over
    // and only the colour is replaced.
    target->GetPropertyBlock(b, 0);
    b.SetColor(Shader::kBaseColor, HSVToRGB(static_cast<float>(world().time().time) * 0.1f, 1, 1));
    target->SetPropertyBlock(b, 0);
  }
};

TEST(RenderSteadyFrame, AllocatesNothing) {
  World world;
  GameObject& cam = world.CreateObject("Cam");
  cam.tag = "MainCamera";
  cam.AddComponent<Camera>();
  cam.transform().SetPosition({0, 5, -15});
  cam.transform().LookAt({0, 0, 0});
  world.CreateObject("Sun").AddComponent<Light>().transform().SetEulerAngles({50, 30, 0});
  world.CreateObject("Sky").AddComponent<GradientBackground>();
  world.CreateObject("Post").AddComponent<PostProcessVolume>().profile().vignette.intensity = 0.3f;
  // All pieces share this one material: i % 3 == 0 picks 100 spheres, the other 200 are boxes.
  auto material = std::make_shared<Material>();
  for (int i = 0; i < 300; ++i) {
    GameObject& o = world.CreateObject("Piece");
    o.AddComponent<MeshFilter>().mesh = RenderAssets::FindMesh(i % 3 == 0 ? "sphere" : "box");
    MeshRenderer& r = o.AddComponent<MeshRenderer>();
    r.materials = {material};
    o.transform().SetPosition({static_cast<float>(i % 20) - 10, 0, static_cast<float>(i / 20)});
    o.AddComponent<Spinner>().target = &r;
  }
  ParticleSystem& ps = world.CreateObject("Confetti").AddComponent<ParticleSystem>();
  // At 200 particles a second that live one second, about 200 are alive at once, under the cap of
  // 300. The two seconds of warm-up are enough to get there.
  ps.emissionRate = 200;
  ps.startLifetime = 1;
  ps.maxParticles = 300;
  LineRenderer& line = world.CreateObject("Laser").AddComponent<LineRenderer>();
  line.positions = {{0, 0, 0}, {0, 3, 5}, {2, 3, 8}};

  for (int i = 0; i < 120; ++i) world.Tick(1.0f / 60);  // warm up: the lists reach their size
  const long before = test::AllocationCount();
  for (int i = 0; i < 300; ++i) {
    // Moving the middle point keeps the line changing during the measured frames too.
    line.SetPosition(1, {0, 3, static_cast<float>(i % 7)});
    world.Tick(1.0f / 60);
  }
  EXPECT_EQ(test::AllocationCount() - before, 0);
  // Guards against an empty pass: a scene that drew nothing would also allocate nothing.
  EXPECT_GT(RenderSystem::Of(world).stats().instances, 200);
  EXPECT_GT(ps.particleCount(), 100);
}

}  // namespace
}  // namespace qd
