#pragma once
// Content files: scenes, templates and described assets, as JSON under a content root
// (default ./content). The format is in docs/content.md.
//
//   content/scenes/<Scene>.json       a scene: its root objects
//   content/templates/<Name>.json     a template object, built once per world and kept
//   content/<kinds>/<name>.json       an asset of a registered kind (see core/assets.h),
//   content/<kinds>.json                or an entry of the kind's list file
//
// Component classes must be registered (RegisterComponent<T>) before content names them;
// their described fields are the only settings a file can give. A load either succeeds
// whole or leaves nothing behind, and reports every problem it found, each naming the
// file, the JSON location and what is wrong.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qd {

class GameObject;
class World;

struct ContentError {
  std::string file;     // path of the content file as opened ("content/scenes/Main.json")
  std::string pointer;  // JSON pointer to the value concerned ("" for the file as a whole)
  int line = 0;         // 1-based; 0 when not known
  int column = 0;       // 1-based; only for JSON syntax errors
  std::string reason;
  // "file: location: reason", location being the pointer and its line, or "line L, column C".
  [[nodiscard]] std::string ToString() const;
};

struct LoadResult {
  bool ok = true;
  std::vector<ContentError> errors;
  // Every error on a line of its own.
  [[nodiscard]] std::string Summary() const;
};

namespace Content {

// Where content files are read from (a directory); default "content" (./content).
void SetRoot(std::string directory);
[[nodiscard]] const std::string& root();

// Builds the scene `name` (scenes/<name>.json) into `world`, replacing its current scene:
// the old scene's objects are destroyed, objects kept across loads and templates stay.
// On any error the world is left as it was. Reports only through the result. Refused
// inside the world's frame (use SceneManager::LoadSceneAsync there).
[[nodiscard]] LoadResult LoadScene(World& world, std::string_view name);

// The world's template `name`, built from templates/<name>.json on first use and kept.
// Null when it could not be built (the reasons are added to `result`).
GameObject* LoadTemplate(World& world, std::string_view name, LoadResult& result);

// The asset `name` of `kind`: from the store, or built from content on first use and
// stored. Null when there is none (the reasons are added to `result`).
std::shared_ptr<const void> LoadAsset(std::string_view kind, std::string_view name, LoadResult& result);
template <class T>
std::shared_ptr<const T> LoadAsset(std::string_view name, LoadResult& result) {
  return std::static_pointer_cast<const T>(LoadAsset(T::kAssetKind, name, result));
}

// A rule every scene must keep, checked once a scene is built and before any of it wakes:
// returns what is wrong (reported at the scene file's "/objects"), or an empty string.
// The game adds its own (a scene with a runner needs a level).
using SceneRule = std::string (*)(const GameObject& sceneRoot);
void AddSceneRule(SceneRule rule);

}  // namespace Content
}  // namespace qd
