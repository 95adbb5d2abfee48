// quickdraw: the game in a window, or headless for bots, tests and benchmarks.
//
//   initialise (options, saves, content, components) → open the first scene →
//   loop { input, world.Tick } in a window or headless → shut down.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/autoplay_run.h"
#include "app/haptics_setup.h"
#include "app/options.h"
#include "app/page_bridge.h"
#include "app/register_components.h"
#include "app/save_note.h"
#include "app/sight_run.h"
#include "app/start_timing.h"
#include "app/window.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_system.h"
#include "engine/content/content.h"
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/saved_data.h"
#include "engine/services/ads_system.h"
#include "engine/services/services.h"

namespace {

// The scene a plain start opens.
constexpr const char* kFirstScene = "Loading";
// The scene the bot plays.
constexpr const char* kAutoplayScene = "SampleScene";
constexpr int kHeadlessAutoplayLevels = 1;

int SceneLoadStatus() { return qd::SceneManager::lastLoadResult().ok ? 0 : 2; }

int RunHeadless(qd::World& world, const qd::app::Options& o) {
  const float frameSec = 1.0f / 60.0f;
  int frames = o.frames > 0 ? o.frames : 600;
  auto start = std::chrono::steady_clock::now();
  qd::app::StartTiming timing(world, stderr);
  for (int i = 0; i < frames; ++i) {
    if (o.timing) timing.BeforeFrame();
    world.Tick(frameSec);
    if (world.quitRequested()) break;
    if (SceneLoadStatus() != 0) {
      std::fprintf(stderr, "quickdraw: a scene load failed; its problems are listed above\n");
      return 2;
    }
    if (o.timing && timing.AfterFrame()) {
      frames = i + 1;
      break;
    }
  }
  double wallSec = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::string scene = o.scene.empty() ? std::string("an empty scene") : "scene '" + o.scene + "'";
  std::printf("quickdraw: headless run of %d frames (%.2f s of game time) on %s, %zu objects, %.3f s wall\n", frames,
              world.time().time, scene.c_str(), world.objects().size(), wallSec);
  return 0;
}

qd::app::AutoplaySettings BotSettings(const qd::app::Options& o) {
  qd::app::AutoplaySettings bot;
  bot.missRate = o.missRate;
  bot.seed = o.seed.value_or(1);
  bot.reactionMs = o.reactionMs;
  bot.jitterMs = o.jitterMs;
  return bot;
}

// The bot's stopping rules: the levels asked for, or `defaultLevels` when none were.
qd::app::AutoplayLimits LimitsFor(const qd::app::Options& o, int defaultLevels) {
  qd::app::AutoplayLimits limits;
  limits.levels = o.levels > 0 ? o.levels : defaultLevels;
  limits.maxFrames = o.frames;
  limits.details = o.details;
  return limits;
}

int RunWindowedAutoplay(qd::World& world, const qd::app::Options& o, qd::app::WindowOptions w) {
  qd::app::AutoplaySession session(world, BotSettings(o), LimitsFor(o, 0), stdout);
  const auto start = std::chrono::steady_clock::now();
  auto finish = [&] { return session.Finish(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()); };
  bool over = false;
  int played = 0;
  w.frames = 0;  // the session ends the run
  w.beforeFrame = [&] { session.BeforeFrame(); };
  // The summary is written from inside the last frame: in the browser the loop never returns.
  w.finished = [&] {
    if (!over && session.AfterFrame()) {
      over = true;
      played = finish();
    }
    return over;
  };
  const int status = qd::app::RunWindowed(world, w);
  if (!over) finish();
  // Closing the window before the asked levels were played is the player's choice, not a failure.
  return status != 0 ? status : (over ? played : 0);
}

qd::app::SightRunSettings SightSettings(const qd::app::Options& o, bool shown) {
  qd::app::SightRunSettings s;
  if (o.sizeGiven) {
    s.width = o.width;
    s.height = o.height;
  }
  s.shown = shown;
  s.levels = o.levels > 0 ? o.levels : (shown ? 0 : kHeadlessAutoplayLevels);
  s.maxFrames = o.frames;
  s.reactionMs = o.reactionMs;
  s.jitterMs = o.jitterMs;
  s.seed = o.seed.value_or(1);
  s.details = o.details;
  if (const char* dir = std::getenv("QD_SIGHT_SHOTS")) s.shotsDir = dir;
  return s;
}

int Run(const qd::app::Options& o) {
  qd::World world;
  qd::AdsSystem::Of(world);
  qd::app::ShowToPage(world);  // the web page's questions (nothing on the desktop)
  // A screenshot needs real pixels: with no display, draw offscreen.
  if (!o.screenshot.empty()) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // The screen player needs a picture: where nobody can watch, it is drawn offscreen.
  if (o.bySight && (o.headless || !qd::app::DisplayAvailable())) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const bool windowed = !o.headless && qd::app::DisplayAvailable();
  // The feedback device, before the scene loads: the settings show whether it has one.
  if (!qd::app::InstallHaptics(o, windowed)) return 2;
  struct HapticsClosed {
    ~HapticsClosed() { qd::app::CloseHaptics(); }
  } hapticsClosed;
  // Heard only in a window; a picture is taken in silence, and headless runs never open a
  // sound device. Added before the scene loads, so that its sounds are ready for the device.
  if (windowed && o.screenshot.empty()) {
    world.AddSystem(std::make_unique<qd::AudioSystem>(qd::CreateAudioBackend(/*headless=*/false)));
  }
  if (!o.scene.empty()) {
    qd::LoadResult loaded = qd::SceneManager::LoadScene(o.scene);
    if (!loaded.ok) {
      std::fprintf(stderr, "quickdraw: the scene '%s' was not started: %zu problem(s), listed above\n", o.scene.c_str(),
                   loaded.errors.size());
      return 2;
    }
  }
  if (o.bySight) return qd::app::RunSightAutoplay(world, SightSettings(o, windowed && !o.headless), stdout);
  if (windowed) {
    qd::app::WindowOptions w;
    w.width = o.width;
    w.height = o.height;
    w.frames = o.frames;
    w.screenshotPath = o.screenshot;
    w.sceneScaleMode = o.sceneScaleMode;
    w.sceneScale = o.sceneScale;
    w.checkAfterFrame = SceneLoadStatus;
    qd::app::AddSaveProblemNote(world);
    if (o.autoplay) return RunWindowedAutoplay(world, o, w);
    qd::app::StartTiming timing(world, stderr);
    if (o.timing) {
      w.beforeFrame = [&] { timing.BeforeFrame(); };
      w.finished = [&] { return timing.AfterFrame(); };
    }
    return qd::app::RunWindowed(world, w);
  }
  if (!o.screenshot.empty()) {
    std::fprintf(stderr, "quickdraw: --screenshot needs a window; it cannot be taken with --headless\n");
    return 2;
  }
  if (o.autoplay) {
    return qd::app::RunHeadlessAutoplay(world, BotSettings(o), LimitsFor(o, kHeadlessAutoplayLevels), stdout);
  }
  return RunHeadless(world, o);
}

}  // namespace

int main(int argc, char** argv) {
  qd::app::NoteProgramStart();
  std::vector<std::string> args(argv + 1, argv + argc);
  qd::app::ParseResult parsed = qd::app::ParseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "quickdraw: %s\n%s", parsed.error.c_str(), qd::app::UsageText().c_str());
    return 2;
  }
  qd::app::Options o = parsed.options;
  if (o.scene.empty()) o.scene = o.autoplay ? kAutoplayScene : kFirstScene;
  if (o.help) {
    std::fputs(qd::app::UsageText().c_str(), stdout);
    return 0;
  }
  if (o.seed) qd::Random::Seed(*o.seed);
  qd::app::RegisterAllComponents();
  if (!o.contentDir.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_directory(o.contentDir, ec)) {
      const bool exists = std::filesystem::exists(o.contentDir, ec);
      std::fprintf(stderr, "quickdraw: --content '%s' is not a folder%s; name the folder that holds scenes/ and templates/\n",
                   o.contentDir.c_str(), exists ? "" : " (nothing is there)");
      return 2;
    }
  }
  qd::KeepSavedDataAfterCommits();  // the browser's data folder is copied back after writes
  qd::Content::SetRoot(o.contentDir.empty() ? qd::app::DefaultContentDir() : std::filesystem::path(o.contentDir));
  if (o.autoplay && o.dataDir.empty()) {
    // A bot's run starts from a fresh game and leaves the player's saves alone.
    qd::Prefs::OpenInMemory();
    qd::Services::OpenEventQueue({});
  } else {
    std::filesystem::path dataDir = o.dataDir.empty() ? qd::DefaultDataDir() : std::filesystem::path(o.dataDir);
    if (o.dataDir.empty() && qd::DefaultDataDirHasNoHome()) {
      std::error_code ec;
      const std::filesystem::path shown = std::filesystem::absolute(dataDir, ec);
      std::fprintf(stderr, "quickdraw: HOME is not set; saves go to '%s' (--data-dir DIR chooses another folder)\n",
                   (ec ? dataDir : shown).lexically_normal().string().c_str());
    }
    qd::Prefs::Open(dataDir / "prefs.sqlite");
    if (!qd::Prefs::Store().persistent()) {
      if (!o.dataDir.empty()) {
        std::fprintf(stderr, "quickdraw: --data-dir '%s' cannot hold the saves (see above); name a folder the game can write\n",
                     o.dataDir.c_str());
        qd::Prefs::Close();
        return 2;
      }
      std::fprintf(stderr, "quickdraw: progress will not be kept: the data folder '%s' cannot be used (see above)\n",
                   dataDir.string().c_str());
    }
    qd::Services::OpenEventQueue(qd::Services::EventQueueFile(dataDir));
  }
  // The bot's lines are the output; the game's own chatter stays out of the way.
  if (o.autoplay && (o.headless || o.bySight)) qd::Log::SetConsoleLevel(qd::LogLevel::Warning);
  int status = Run(o);
  if (const int failed = qd::Prefs::Store().failedSaves(); failed > 0) {
    std::fprintf(stderr, "quickdraw: %d save(s) failed during play; that progress was not kept (see above)\n", failed);
    if (status == 0) status = qd::app::kExitSavesFailed;
  }
  qd::Prefs::Close();
  return status;
}
