#pragma once
// Internal to the content loader: what a world keeps of its content (templates by name,
// the active scene, the latest load's result) and its queue of background scene loads,
// advanced one step per frame at the end of the frame (the Render hook: after drawing,
// before deferred destruction, when no component is being called), and at most one step
// per 60th of a real second: a loading screen's bar fills as it would on a phone's 60 Hz
// display also where frames come much faster (a desktop without vsync). A step reads
// files for a few milliseconds, so a scene of many small files is read in a frame or two
// while the loading screen's frames stay short.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content/content.h"
#include "engine/content/session.h"
#include "engine/core/world.h"

namespace qd::content_detail {

class AsyncLoadState;

class ContentSystem final : public WorldSystem {
 public:
  explicit ContentSystem(World& world) : world_(world) {}
  // The world's content system, added on first use.
  static ContentSystem& Of(World& world);

  // The template `name` if the world has it (and it is still alive).
  [[nodiscard]] GameObject* FindTemplate(std::string_view name) const;
  void SetTemplate(const std::string& name, GameObject& root);

  [[nodiscard]] const std::string& activeScene() const { return activeScene_; }
  void SetActiveScene(std::string name) { activeScene_ = std::move(name); }
  [[nodiscard]] const LoadResult& lastResult() const { return lastResult_; }
  void SetLastResult(LoadResult result) { lastResult_ = std::move(result); }

  void Enqueue(std::shared_ptr<AsyncLoadState> load) { loads_.push_back(std::move(load)); }
  // How long a step goes on reading files after its first (0: one file a step).
  void SetReadingTimePerStep(double seconds) { readingSec_ = seconds; }
  void Render() override;

 private:
  World& world_;
  std::unordered_map<std::string, Ref<GameObject>> templates_;
  std::string activeScene_;
  LoadResult lastResult_;
  std::deque<std::shared_ptr<AsyncLoadState>> loads_;
  float stepCreditSec_ = 0;  // real seconds owed to the running load, at most two steps'
  double readingSec_ = 0.004;
};

// Builds the scene `name` under a staging template, where its objects stay quiet while
// the old scene runs on: the staging, or null when something is wrong (`result` says what,
// and is the world's latest result then). `docs` may hold files read ahead; `mustReport`
// names files read ahead that could not be parsed (they fail the load even if the scene
// turns out not to need them).
[[nodiscard]] GameObject* StageScene(World& world, const std::string& name, DocumentCache& docs,
                                     const std::vector<std::string>& mustReport, LoadResult& result);
// Replaces the world's scene with the one staged under `staging` (which goes): the old
// scene's objects are destroyed, then the new one's wake, each tree whole.
LoadResult SwitchToStaged(World& world, const std::string& name, GameObject& staging);
// Both in one go.
[[nodiscard]] LoadResult ReplaceScene(World& world, const std::string& name, DocumentCache& docs,
                                      const std::vector<std::string>& mustReport);

}  // namespace qd::content_detail
