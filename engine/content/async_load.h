#pragma once
// Internal to the content loader: the state of one background scene load.
//
// Each Advance is one frame's work, in three steps:
//  - reading: files for up to its reading time (always at least one): first the scene
//    file, then the template files it names (and the templates those name), skipping
//    templates the world has already; progress climbs to AsyncOperation::kReadProgress as files are read;
//  - building: the next Advance builds the new scene under a staging template, where it
//    stays quiet while the old scene runs on (progress 0.9);
//  - switching: in an Advance with scene activation allowed (the building one, when it is
//    allowed already), the staged scene replaces the old one (progress 1).
// A file that cannot be read or parsed fails the load as soon as the reading is done, with
// every problem the build then finds.
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/content/document.h"
#include "engine/content/scene_manager.h"
#include "engine/content/session.h"
#include "engine/core/object.h"

namespace qd::content_detail {

class ContentSystem;

class AsyncLoadState {
 public:
  explicit AsyncLoadState(std::string sceneName) : sceneName_(std::move(sceneName)) {}

  // `readingSec`: how long this step may go on reading files once it has read one.
  void Advance(World& world, ContentSystem& system, double readingSec);

  [[nodiscard]] const std::string& sceneName() const { return sceneName_; }
  [[nodiscard]] float progress() const { return progress_; }
  [[nodiscard]] bool done() const { return done_; }
  [[nodiscard]] const LoadResult& result() const { return result_; }
  bool allowSceneActivation = true;

 private:
  void ReadNextFile(ContentSystem& system);
  void Build(World& world);
  void Switch(World& world);
  void Fail();
  void QueueTemplatesNamedIn(const Json& root, const ContentSystem& system);

  std::string sceneName_;
  float progress_ = 0;
  bool done_ = false;
  bool started_ = false;
  bool readingDone_ = false;
  Ref<GameObject> staged_;  // the new scene, built and waiting for the switch
  LoadResult result_;
  DocumentCache docs_;
  std::deque<std::string> toRead_;  // paths under the content root
  std::set<std::string> queued_;
  size_t read_ = 0;
  std::vector<std::string> unreadable_;
};

}  // namespace qd::content_detail
