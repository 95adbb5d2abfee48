// Content loading: a 20-section course (sections of ~30 objects, three enemy rigs each,
// a few components per object) read from content/test/bench.
//
//   CourseSceneCold      parse every file, build both templates, build the scene of 20
//                        instances and switch to it, in a fresh world
//   CourseSceneWarm      the same scene again in a world that has the templates: parse the
//                        scene file, copy 20 sections, replace the previous course
//   SectionTemplateCold  parse and build the section template (and its enemy rig)
//   InstantiateCourse    20 copies of the built section template, as the game lays out a
//                        level at run time, then their destruction
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/core/assets.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace qd {
namespace {

// Measures how long content takes to become live objects, using small data-only components in
// place of the game's own. SetUpContent registers those components, the meshes they refer to and
// the content root, and has to run before the first load in each benchmark. The cold benchmarks
// make a new World for every iteration, while the others keep one World so that its built
// templates are reused. Load failures go through Check into the benchmark's own error report.
struct BenchMesh {
  static constexpr std::string_view kAssetKind = "benchMesh";
  int vertices = 0;
};

class BenchRenderer : public Component {
  QD_COMPONENT(BenchRenderer)

 public:
  std::shared_ptr<const BenchMesh> mesh;
  Color color = Color::White();
  bool castShadows = true;
  static void DescribeFields(FieldList<BenchRenderer>& f) {
    f.Add("mesh", &BenchRenderer::mesh).Add("color", &BenchRenderer::color).Add("castShadows", &BenchRenderer::castShadows);
  }
};

class BenchCollider : public Component {
  QD_COMPONENT(BenchCollider)

 public:
  Vec3 size{1, 1, 1};
  Vec3 center{0, 0, 0};
  bool isTrigger = false;
  static void DescribeFields(FieldList<BenchCollider>& f) {
    f.Add("size", &BenchCollider::size).Add("center", &BenchCollider::center).Add("isTrigger", &BenchCollider::isTrigger);
  }
};

class BenchBody : public Component {
  QD_COMPONENT(BenchBody)

 public:
  float mass = 1;
  bool isKinematic = false;
  static void DescribeFields(FieldList<BenchBody>& f) {
    f.Add("mass", &BenchBody::mass).Add("isKinematic", &BenchBody::isKinematic);
  }
};

// Holds both a single reference and a list of references to other components, so loading and
// copying an enemy covers links between objects as well as plain values.
class BenchEnemy : public Component {
  QD_COMPONENT(BenchEnemy)

 public:
  int lives = 1;
  int points = 0;
  Ref<BenchBody> hips;
  std::vector<Ref<BenchCollider>> parts;
  static void DescribeFields(FieldList<BenchEnemy>& f) {
    f.Add("lives", &BenchEnemy::lives).Add("points", &BenchEnemy::points).Add("hips", &BenchEnemy::hips);
    f.Add("parts", &BenchEnemy::parts);
  }
};

// Refers to its enemies and to a stop object, while BenchStop refers back to a section, so links
// between the two types can run in both directions.
class BenchSection : public Component {
  QD_COMPONENT(BenchSection)

 public:
  std::vector<Ref<BenchEnemy>> enemies;
  Ref<GameObject> stop;
  Color wallColor = Color::White();
  static void DescribeFields(FieldList<BenchSection>& f) {
    f.Add("enemies", &BenchSection::enemies).Add("stop", &BenchSection::stop).Add("wallColor", &BenchSection::wallColor);
  }
};

class BenchStop : public Component {
  QD_COMPONENT(BenchStop)

 public:
  Ref<BenchSection> section;
  static void DescribeFields(FieldList<BenchStop>& f) { f.Add("section", &BenchStop::section); }
};

class BenchCourse : public Component {
  QD_COMPONENT(BenchCourse)

 public:
  std::vector<Ref<BenchSection>> sections;
  static void DescribeFields(FieldList<BenchCourse>& f) { f.Add("sections", &BenchCourse::sections); }
};

// The library may call a benchmark function several times while it settles on an iteration count,
// and the benchmarks share one process, so the static flag keeps registration to a single pass.
void SetUpContent() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterComponent<BenchRenderer>();
  RegisterComponent<BenchCollider>();
  RegisterComponent<BenchBody>();
  RegisterComponent<BenchEnemy>();
  RegisterComponent<BenchSection>();
  RegisterComponent<BenchStop>();
  RegisterComponent<BenchCourse>();
  // The kind string must equal BenchMesh::kAssetKind. The meshes are empty: only finding them by
  // name matters here.
  for (const char* mesh : {"box", "sphere", "capsule"}) Assets::Add("benchMesh", mesh, std::make_shared<const BenchMesh>());
  // Goes up from bench/ to the directory above it, then down to the test content. __FILE__ is the
  // path given to the compiler, so the sources must still be there at run time.
  Content::SetRoot((std::filesystem::path(__FILE__).parent_path().parent_path() / "content/test/bench").string());
}

// Marks the run as failed but does not leave the caller, which must itself guard anything that
// needs a successful load.
void Check(const LoadResult& r, benchmark::State& state) {
  if (!r.ok) state.SkipWithError(r.Summary().c_str());
}

// Skips empty slots and objects that are inactive themselves or through a parent; the null test
// has to come first.
size_t LiveSceneObjects(const World& world) {
  size_t n = 0;
  for (const auto& o : world.objects()) n += o != nullptr && o->activeInHierarchy() ? 1 : 0;
  return n;
}

void CourseSceneCold(benchmark::State& state) {
  SetUpContent();
  size_t objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Built with the clock stopped, so only the load is timed. A world kept from the previous
    // iteration would already hold the templates.
    auto world = std::make_unique<World>();
    state.ResumeTiming();
    Check(Content::LoadScene(*world, "BenchCourse"), state);
    state.PauseTiming();
    objects = LiveSceneObjects(*world);
    // Destroyed explicitly while the clock is paused; left to the end of the scope, the teardown
    // would count as loading time.
    world.reset();
    state.ResumeTiming();
  }
  state.counters["sceneObjects"] = static_cast<double>(objects);
}
BENCHMARK(CourseSceneCold)->Unit(benchmark::kMillisecond);

void CourseSceneWarm(benchmark::State& state) {
  SetUpContent();
  World world;
  // This untimed load builds the templates and the first course, so even the first timed iteration
  // finds both in place.
  Check(Content::LoadScene(world, "BenchCourse"), state);
  for (auto _ : state) Check(Content::LoadScene(world, "BenchCourse"), state);
  state.counters["sceneObjects"] = static_cast<double>(LiveSceneObjects(world));
}
BENCHMARK(CourseSceneWarm)->Unit(benchmark::kMillisecond);

void SectionTemplateCold(benchmark::State& state) {
  SetUpContent();
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>();
    state.ResumeTiming();
    LoadResult r;
    // Keeps the otherwise unused result from being optimized away.
    benchmark::DoNotOptimize(Content::LoadTemplate(*world, "BenchSection", r));
    Check(r, state);
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(SectionTemplateCold)->Unit(benchmark::kMicrosecond);

void InstantiateCourse(benchmark::State& state) {
  SetUpContent();
  World world;
  LoadResult r;
  GameObject* section = Content::LoadTemplate(world, "BenchSection", r);
  Check(r, state);
  if (section == nullptr) return;
  GameObject& root = world.CreateObject("Course");
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) {
      // Sections sit 30 apart along z, from 0 to 570 for the twenty copies, all under one root so
      // they can be found again for removal.
      world.Instantiate(*section, Vec3(0, 0, 30.0f * static_cast<float>(i)), kIdentityRotation, &root.transform());
    }
    state.PauseTiming();
    // A copy of the child list, because destroying children changes the original during the walk.
    // Removal happens with the clock paused, so the reported time covers the copying alone, and
    // the next iteration starts with an empty root.
    std::vector<Transform*> made = root.transform().children();
    for (Transform* t : made) world.DestroyImmediate(t->gameObject());
    state.ResumeTiming();
  }
}
BENCHMARK(InstantiateCourse)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qd

BENCHMARK_MAIN();
