// quickdraw: the game in a window, or headless for bots, tests and benchmarks.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/register_components.h"
#include "engine/content/content.h"
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/services/ads_system.h"
#include "engine/services/services.h"

namespace {

int RunHeadless(const qd::app::Options& o) {
  qd::World world;
  qd::AdsSystem::Of(world);
  if (!o.scene.empty()) {
    qd::LoadResult loaded = qd::SceneManager::LoadScene(o.scene);
    if (!loaded.ok) {
      std::fprintf(stderr, "quickdraw: the scene '%s' was not started: %zu problem(s), listed above\n", o.scene.c_str(),
                   loaded.errors.size());
      return 2;
    }
  }
  const float frameSec = 1.0f / 60.0f;
  int frames = o.frames > 0 ? o.frames : 600;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    world.Tick(frameSec);
    if (!qd::SceneManager::lastLoadResult().ok) {
      std::fprintf(stderr, "quickdraw: a scene load failed; its problems are listed above\n");
      return 2;
    }
  }
  double wallSec = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::string scene = o.scene.empty() ? std::string("an empty scene") : "scene '" + o.scene + "'";
  std::printf("quickdraw: headless run of %d frames (%.2f s of game time) on %s, %zu objects, %.3f s wall\n", frames,
              world.time().time, scene.c_str(), world.objects().size(), wallSec);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  qd::app::ParseResult parsed = qd::app::ParseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "quickdraw: %s\n%s", parsed.error.c_str(), qd::app::UsageText().c_str());
    return 2;
  }
  const qd::app::Options& o = parsed.options;
  if (o.help) {
    std::fputs(qd::app::UsageText().c_str(), stdout);
    return 0;
  }
  if (o.seed) qd::Random::Seed(*o.seed);
  qd::app::RegisterAllComponents();
  qd::Content::SetRoot(o.contentDir.empty() ? qd::app::DefaultContentDir() : std::filesystem::path(o.contentDir));
  std::filesystem::path dataDir = o.dataDir.empty() ? qd::DefaultDataDir() : std::filesystem::path(o.dataDir);
  qd::Prefs::Open(dataDir / "prefs.sqlite");
  qd::Services::OpenEventQueue(qd::Services::EventQueueFile(dataDir));
  int status = RunHeadless(o);
  qd::Prefs::Close();
  return status;
}
