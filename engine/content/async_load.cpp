/*
 * Carries one scene load across repeated Advance calls, with flags recording how far it got.
 * Reading fills docs_, and the queue grows as it is worked off, since a file may name further
 * templates. Build turns the cached documents into a staged object tree and Switch puts that tree
 * in place. Failures in either end in Fail, which sets done_, and Advance then does nothing more.
 */
#include "engine/content/async_load.h"

#include <algorithm>
#include <chrono>

#include "engine/content/content_system.h"
#include "engine/content/names.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace qd::content_detail {

void AsyncLoadState::Advance(World& world, ContentSystem& system, double readingSec) {
  if (done_) return;
  if (!started_) {
    started_ = true;
    if (CheckContentName(sceneName_)) {
      Build(world);  // reports the bad name
      return;
    }
    std::string scene = "scenes/" + sceneName_ + ".json";
    queued_.insert(scene);
    toRead_.push_back(std::move(scene));
  }
  if (!readingDone_) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point began = Clock::now();
    do {
      // The clock is looked at only between files, so one slow file can overrun readingSec.
      ReadNextFile(system);
    } while (!toRead_.empty() && std::chrono::duration<double>(Clock::now() - began).count() < readingSec);
    if (!toRead_.empty()) return;
    readingDone_ = true;
    if (unreadable_.empty()) return;  // else the build fails at once, naming them
  }
  if (!staged_) {
    Build(world);
    if (done_) return;
  }
  if (allowSceneActivation) Switch(world);
}

void AsyncLoadState::Build(World& world) {
  GameObject* staging = StageScene(world, sceneName_, docs_, unreadable_, result_);
  docs_ = DocumentCache();  // what was read is built now
  if (staging == nullptr) {
    Fail();
    return;
  }
  staged_ = Ref<GameObject>(*staging);
  progress_ = 0.9f;
}

void AsyncLoadState::Switch(World& world) {
  GameObject* staging = staged_.Get();
  if (staging == nullptr) {
    result_ = LoadResult();
    result_.ok = false;
    result_.errors.push_back({"", "", 0, 0, "the scene built ahead was destroyed before the switch"});
    ContentSystem::Of(world).SetLastResult(result_);
    Fail();
    return;
  }
  result_ = SwitchToStaged(world, sceneName_, *staging);
  // A refused switch leaves the staged tree as it was, so it must be destroyed here or it would
  // linger in the world.
  if (!result_.ok) {
    world.DestroyImmediate(*staging);
    Fail();
    return;
  }
  done_ = true;
  progress_ = 1;
}

void AsyncLoadState::ReadNextFile(ContentSystem& system) {
  std::string relative = std::move(toRead_.front());
  toRead_.pop_front();
  const ReadOutcome& outcome = docs_.Get(relative);
  ++read_;
  // The scene file is queued first and alone, so read number 1 is the scene. Unlike a template, it
  // counts as unreadable even when it is merely missing.
  bool isScene = read_ == 1;
  if (outcome.status == ReadStatus::Ok) {
    QueueTemplatesNamedIn(outcome.document->root, system);
  } else if (isScene || outcome.status != ReadStatus::NotFound) {
    // A missing template is reported where the build needs it; this names it at once.
    unreadable_.push_back(relative);
  }
  // The total grows as templates are found, so the fraction can drop: a scene naming one template
  // gives 1/2, and if that template names four more, 2/6. The max below holds progress at the
  // higher value.
  float fraction = static_cast<float>(read_) / static_cast<float>(read_ + toRead_.size());
  progress_ = std::max(progress_, AsyncOperation::kReadProgress * fraction);
}

void AsyncLoadState::Fail() {
  done_ = true;
  Log::Error("Scene '" + sceneName_ + "' was not loaded (" + std::to_string(result_.errors.size()) + " problems):");
  for (const ContentError& e : result_.errors) Log::Error(e.ToString());
}

// Walks the whole document with its own stack instead of recursion, as the two keys may sit at any
// depth.
void AsyncLoadState::QueueTemplatesNamedIn(const Json& root, const ContentSystem& system) {
  std::vector<const Json*> stack{&root};
  while (!stack.empty()) {
    const Json* value = stack.back();
    stack.pop_back();
    if (value->is_array()) {
      for (const Json& v : *value) {
        if (v.is_structured()) stack.push_back(&v);
      }
      continue;
    }
    if (!value->is_object()) continue;
    for (const auto& [key, v] : value->items()) {
      if (v.is_structured()) {
        stack.push_back(&v);
        continue;
      }
      if ((key != "instance" && key != "template") || !v.is_string()) continue;
      const std::string& name = v.get_ref<const std::string&>();
      if (CheckContentName(name) || system.FindTemplate(name) != nullptr) continue;
      std::string relative = "templates/" + name + ".json";
      // queued_ keeps names already read too, so templates that name each other do not loop
      // forever.
      if (queued_.insert(relative).second) toRead_.push_back(std::move(relative));
    }
  }
}

}  // namespace qd::content_detail
