#pragma once
// Scene loading by name, on the current world (World::Current()).
//
//   SceneManager::LoadScene("Loading");                    // at start-up, outside the frame
//
//   AsyncOperation op = SceneManager::LoadSceneAsync("SampleScene");   // from game code
//   op.SetAllowSceneActivation(false);      // hold the new scene back: progress stops at 0.9
//   ... each frame: op.progress(), and when ready op.SetAllowSceneActivation(true) ...
//   op.isDone()                             // the new scene has replaced the old one
//
// A background load does one step per frame, at the end of the frame (after drawing,
// before deferred destruction): a step reads files for up to 4 ms (at least one), the
// scene file first, then the template files the scene needs, and progress climbs to
// kReadProgress;
// the step after the reading builds the new scene ahead, quiet under a staging object
// while the old scene runs on (progress 0.9). In that step, when activation is allowed,
// or else in the first later frame in which it is, the new scene replaces the old one: the
// old scene's objects are destroyed (objects kept with World::DontDestroyOnLoad and
// templates stay, as does static state), awake and enable run for the new scene's objects
// and start before their first frame step; progress is then 1 and the load is done. A
// load held back thus costs the frame that lets it in only the switch. Loads queue and run
// one at a time. A load that fails is done at once, leaves the old scene running, logs
// each problem as an error line and keeps them in result().
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/content.h"

namespace qd {

namespace content_detail {
class AsyncLoadState;
}

class AsyncOperation {
 public:
  AsyncOperation() = default;  // no load: done, progress 0

  // The progress once every file is read: reading is a quarter of the way to 0.9,
  // building the scene the rest (about its share of the time on the game scene).
  static constexpr float kReadProgress = 0.9f * 0.25f;

  // 0 to 1: reading to kReadProgress, built 0.9 (where it stays while activation is held back),
  // switched 1.
  [[nodiscard]] float progress() const;
  [[nodiscard]] bool isDone() const;
  [[nodiscard]] bool allowSceneActivation() const;
  void SetAllowSceneActivation(bool allow);
  [[nodiscard]] const std::string& sceneName() const;
  // Once done: ok, or every problem found.
  [[nodiscard]] const LoadResult& result() const;

 private:
  friend class SceneManager;
  explicit AsyncOperation(std::shared_ptr<content_detail::AsyncLoadState> state) : state_(std::move(state)) {}
  std::shared_ptr<content_detail::AsyncLoadState> state_;  // shared by every copy of the handle
};

class SceneManager {
 public:
  // Loads the scene now and switches to it (see Content::LoadScene): for start-up, tools and
  // tests; refused from inside the frame. Logs each problem as an error line.
  static LoadResult LoadScene(std::string_view name);
  // Starts a background load (see above); safe to call from game code.
  static AsyncOperation LoadSceneAsync(std::string_view name);
  // How long a step of a background load on the current world may go on reading files
  // after its first (default 4 ms; 0: one file a step).
  static void SetReadingTimePerStep(double milliseconds);
  // The scene the current world loaded last ("" before any).
  [[nodiscard]] static const std::string& ActiveSceneName();
  // The result of the latest load on the current world, immediate or background (ok
  // before any): the app stops with status 2 when it is not ok.
  [[nodiscard]] static const LoadResult& lastLoadResult();
};

}  // namespace qd
