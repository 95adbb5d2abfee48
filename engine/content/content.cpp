/*
 * Loads scenes, templates and assets, dropping what was built when an error turns up. A scene
 * takes two stages: StageScene builds it under a template object, and only if no error was
 * collected does SwitchToStaged destroy the old objects and release the new ones. ReplaceScene
 * runs both in one go, while a background load can call them at different times. The world's
 * building state and g_sceneLoadDepth, one count for the process, keep these stages from nesting.
 */
#include "engine/content/content.h"

#include <algorithm>

#include "engine/content/content_system.h"
#include "engine/content/session.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace qd {
namespace {

std::string& RootDirectory() {
  static std::string root = "content";
  return root;
}

int g_sceneLoadDepth = 0;  // scene loads running (a lifecycle callback may try to start another)

LoadResult Failed(std::string file, std::string reason) {
  LoadResult r;
  r.ok = false;
  r.errors.push_back({std::move(file), "", 0, 0, std::move(reason)});
  return r;
}

}  // namespace

std::string ContentError::ToString() const {
  std::string location;
  if (!pointer.empty()) {
    location = pointer;
    if (line > 0) location += " (line " + std::to_string(line) + ")";
  } else if (line > 0) {
    location = "line " + std::to_string(line);
    if (column > 0) location += ", column " + std::to_string(column);
  } else {
    location = "-";
  }
  return (file.empty() ? std::string("(content)") : file) + ": " + location + ": " + reason;
}

std::string LoadResult::Summary() const {
  std::string out;
  for (const ContentError& e : errors) out += e.ToString() + "\n";
  return out;
}

namespace Content {

void SetRoot(std::string directory) { RootDirectory() = std::move(directory); }

void AddSceneRule(SceneRule rule) {
  auto& rules = content_detail::SceneRules();
  // Rules compare as function pointers, so adding the same one twice leaves a single entry.
  if (std::find(rules.begin(), rules.end(), rule) == rules.end()) rules.push_back(rule);
}
const std::string& root() { return RootDirectory(); }

LoadResult LoadScene(World& world, std::string_view name) {
  if (world.time().inFrame) {
    // Components are being called: destroying the scene under them is not safe.
    LoadResult refused = Failed(content_detail::DocumentCache::FullPath("scenes/" + std::string(name) + ".json"),
                                "a scene cannot be loaded at once from inside the frame; use "
                                "SceneManager::LoadSceneAsync, which switches at the end of the frame");
    content_detail::ContentSystem::Of(world).SetLastResult(refused);
    return refused;
  }
  content_detail::DocumentCache docs;
  return content_detail::ReplaceScene(world, std::string(name), docs, {});
}

GameObject* LoadTemplate(World& world, std::string_view name, LoadResult& result) {
  content_detail::ContentSystem& system = content_detail::ContentSystem::Of(world);
  // This lookup comes before the building check, so a template the world already has can be
  // fetched even in the middle of a build; only a new one is refused.
  if (GameObject* built = system.FindTemplate(name)) return built;
  if (world.building()) {
    result.ok = false;
    result.errors.push_back({content_detail::DocumentCache::FullPath("templates/" + std::string(name) + ".json"), "", 0,
                             0, "a template cannot be loaded while objects are being built"});
    return nullptr;
  }
  content_detail::DocumentCache docs;
  content_detail::LoadSession session(&world, docs);
  world.BeginBuild();
  GameObject* root = session.RequireTemplate(std::string(name), nullptr, "", true);
  world.EndBuild();
  // The error list decides, not the pointer: a single error discards the session's new templates
  // and returns null. Errors are appended and ok is never set back to true, so one result can
  // gather the problems of several calls.
  if (session.errors().empty()) return root;
  session.DestroyNewTemplates();
  std::vector<ContentError> errors = session.errors().Finish();
  result.ok = false;
  result.errors.insert(result.errors.end(), errors.begin(), errors.end());
  return nullptr;
}

std::shared_ptr<const void> LoadAsset(std::string_view kind, std::string_view name, LoadResult& result) {
  content_detail::DocumentCache docs;
  // An asset load has no world, so it neither opens a build nor is refused during one.
  content_detail::LoadSession session(nullptr, docs);
  std::shared_ptr<const void> asset = session.RequireAsset(std::string(kind), std::string(name), nullptr, "", "");
  if (session.errors().empty()) return asset;
  std::vector<ContentError> errors = session.errors().Finish();
  result.ok = false;
  result.errors.insert(result.errors.end(), errors.begin(), errors.end());
  return nullptr;
}

}  // namespace Content

namespace content_detail {

namespace {

// A load or a switch asked for while another load or build runs is refused with `why`.
bool RefusedWhileBusy(World& world, const std::string& name, const char* why, LoadResult& result) {
  // building() covers this world, the depth count a scene load in whichever world. A refusal also
  // replaces the world's last result.
  if (!world.building() && g_sceneLoadDepth == 0) return false;
  result = Failed(DocumentCache::FullPath("scenes/" + name + ".json"), why);
  ContentSystem::Of(world).SetLastResult(result);
  return true;
}

}  // namespace

// On success the caller must either switch to the returned object or destroy it. Only a failure is
// recorded as the last result here, since a good load is not finished until the switch.
GameObject* StageScene(World& world, const std::string& name, DocumentCache& docs,
                       const std::vector<std::string>& mustReport, LoadResult& result) {
  ContentSystem& system = ContentSystem::Of(world);
  result = LoadResult();
  if (RefusedWhileBusy(world, name,
                       "a scene cannot be loaded while another load or build is running "
                       "(use SceneManager::LoadSceneAsync from game code)",
                       result)) {
    return nullptr;
  }
  ++g_sceneLoadDepth;
  LoadSession session(&world, docs);
  world.BeginBuild();
  // The new scene is built under a template object, so nothing in it runs and the old
  // scene is untouched until the whole of it exists without errors.
  GameObject& staging = world.CreateTemplate("Loading scene " + name);
  session.BuildScene(name, staging);
  // Runs before the error check below, so a file the caller could not read can fail the load even
  // if the build never asked for it.
  for (const std::string& relative : mustReport) session.ReportIfUnreadable(relative);
  world.EndBuild();  // the new objects stay quiet under the template
  GameObject* built = &staging;
  if (!session.errors().empty()) {
    world.DestroyImmediate(staging);
    session.DestroyNewTemplates();
    result.ok = false;
    result.errors = session.errors().Finish();
    system.SetLastResult(result);
    built = nullptr;
  }
  --g_sceneLoadDepth;
  return built;
}

LoadResult SwitchToStaged(World& world, const std::string& name, GameObject& staging) {
  ContentSystem& system = ContentSystem::Of(world);
  LoadResult result;
  if (RefusedWhileBusy(world, name, "a scene cannot be switched to while another load or build is running", result)) {
    return result;
  }
  // Stays raised until the staging object is gone, so a callback run by EndBuild that asks for
  // another load is refused instead of replacing the scene halfway.
  ++g_sceneLoadDepth;
  world.BeginBuild();
  world.DestroySceneObjects();
  // A copy, because SetParent below takes each root out of the staging object's children while the
  // loop runs.
  std::vector<Transform*> roots = staging.transform().children();
  for (Transform* r : roots) {
    // These objects were made in a build that has already ended; joining this one lets EndBuild
    // wake them.
    world.RejoinBuild(r->gameObject());
    r->SetParent(nullptr, false);
  }
  world.EndBuild();  // awake and enable for the new scene, each tree whole
  // The roots have moved out by now, so this removes the holder and not the new scene.
  world.DestroyImmediate(staging);
  system.SetActiveScene(name);
  --g_sceneLoadDepth;
  // Stored last, so it overwrites a refusal that a callback may have left there during the switch.
  system.SetLastResult(result);
  return result;
}

LoadResult ReplaceScene(World& world, const std::string& name, DocumentCache& docs,
                        const std::vector<std::string>& mustReport) {
  LoadResult result;
  GameObject* staging = StageScene(world, name, docs, mustReport, result);
  // `result` is returned only when staging failed; otherwise the switch's own result is.
  return staging != nullptr ? SwitchToStaged(world, name, *staging) : result;
}

}  // namespace content_detail
}  // namespace qd
