/*
 * Loads scenes, templates and assets by name and gathers their problems into LoadResult values.
 * LoadScene and the background loader both go through ReplaceScene, which builds the new scene
 * apart and swaps it in only when no error was collected. LoadTemplate and LoadAsset each run a
 * session of their own and append its errors to the caller's result. The world's ContentSystem
 * receives the last scene result and the active scene name, while the root directory and the load
 * depth are shared by the whole process.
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

// With no pointer and a line of 0, ToString shows the location of such an error as "-".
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
  // Adding a rule twice keeps one entry, so registration may be repeated.
  if (std::find(rules.begin(), rules.end(), rule) == rules.end()) rules.push_back(rule);
}
const std::string& root() { return RootDirectory(); }

LoadResult LoadScene(World& world, std::string_view name) {
  if (world.time().inFrame) {
    // Components are being called: destroying the scene under them is not safe.
    LoadResult refused = Failed(content_detail::DocumentCache::FullPath("scenes/" + std::string(name) + ".json"),
                                "a scene cannot be loaded at once from inside the frame; use "
                                "SceneManager::LoadSceneAsync, which switches at the end of the frame");
    // Stored as the last result too, so a refusal is visible there just like a failed load.
    content_detail::ContentSystem::Of(world).SetLastResult(refused);
    return refused;
  }
  content_detail::DocumentCache docs;
  return content_detail::ReplaceScene(world, std::string(name), docs, {});
}

GameObject* LoadTemplate(World& world, std::string_view name, LoadResult& result) {
  content_detail::ContentSystem& system = content_detail::ContentSystem::Of(world);
  // Looked up before the building check, so a template that exists already can be fetched even
  // during a build.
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
  if (session.errors().empty()) return root;
  // One error discards every template this session made, including those that built well, so no
  // half-loaded set stays behind.
  session.DestroyNewTemplates();
  std::vector<ContentError> errors = session.errors().Finish();
  result.ok = false;
  // Appending lets one result collect errors over several loads; success leaves ok and errors as
  // the caller passed them.
  result.errors.insert(result.errors.end(), errors.begin(), errors.end());
  return nullptr;
}

std::shared_ptr<const void> LoadAsset(std::string_view kind, std::string_view name, LoadResult& result) {
  content_detail::DocumentCache docs;
  // The session gets no world here, as an asset is returned to the caller and not placed in a
  // scene.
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

LoadResult ReplaceScene(World& world, const std::string& name, DocumentCache& docs,
                        const std::vector<std::string>& mustReport) {
  ContentSystem& system = ContentSystem::Of(world);
  std::string sceneFile = DocumentCache::FullPath("scenes/" + name + ".json");
  LoadResult result;
  // The depth counter is not per world, so a load running in one world also refuses a load in
  // another.
  if (world.building() || g_sceneLoadDepth > 0) {
    result = Failed(sceneFile, "a scene cannot be loaded while another load or build is running "
                               "(use SceneManager::LoadSceneAsync from game code)");
    system.SetLastResult(result);
    return result;
  }
  ++g_sceneLoadDepth;
  LoadSession session(&world, docs);
  world.BeginBuild();
  // The new scene is built under a template object, so nothing in it runs and the old
  // scene is untouched until the whole of it exists without errors.
  GameObject& staging = world.CreateTemplate("Loading scene " + name);
  session.BuildScene(name, staging);
  // Adds the files the background loader could not read, which makes the load fail even if the
  // build itself never needed them.
  for (const std::string& relative : mustReport) session.ReportIfUnreadable(relative);

  if (!session.errors().empty()) {
    world.EndBuild();
    world.DestroyImmediate(staging);
    session.DestroyNewTemplates();
    result.ok = false;
    result.errors = session.errors().Finish();
  } else {
    // The old scene goes only here, past the error check; a failed load leaves it in place.
    world.DestroySceneObjects();
    // This is a copy because detaching a root changes the child list of staging while the loop
    // runs.
    std::vector<Transform*> roots = staging.transform().children();
    for (Transform* r : roots) r->SetParent(nullptr, false);
    world.EndBuild();  // awake and enable for the new scene, each tree whole
    // The roots were detached above, so destroying staging does not take the new scene with it.
    world.DestroyImmediate(staging);
    // Set after EndBuild, so the awake and enable callbacks run before the active scene name
    // changes.
    system.SetActiveScene(name);
  }
  --g_sceneLoadDepth;
  system.SetLastResult(result);
  return result;
}

}  // namespace content_detail
}  // namespace qd
