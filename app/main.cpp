// quickdraw: the game in a window, or headless for bots, tests and benchmarks.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/options.h"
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
  const float frameSec = 1.0f / 60.0f;
  int frames = o.frames > 0 ? o.frames : 600;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) world.Tick(frameSec);
  double wallSec = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("quickdraw: headless run of %d frames (%.2f s of game time) on an empty scene, %zu objects, %.3f s wall\n",
              frames, world.time().time, world.objects().size(), wallSec);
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
  std::filesystem::path dataDir = o.dataDir.empty() ? qd::DefaultDataDir() : std::filesystem::path(o.dataDir);
  qd::Prefs::Open(dataDir / "prefs.sqlite");
  qd::Services::OpenEventQueue(qd::Services::EventQueueFile(dataDir));
  int status = RunHeadless(o);
  qd::Prefs::Close();
  return status;
}
