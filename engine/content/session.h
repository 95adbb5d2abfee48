#pragma once
// Internal to the content loader: one load (a scene, a template or an asset) and what it
// has read and built so far. Templates built by a load that fails are destroyed again.
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/content/content.h"
#include "engine/content/document.h"
#include "engine/content/errors.h"
#include "engine/core/game_object.h"

namespace qd {
class World;
}  // namespace qd

namespace qd::content_detail {

// Files by their path under the content root; read on first use. A background load reads
// ahead into one of these on earlier frames.
class DocumentCache {
 public:
  const ReadOutcome& Get(const std::string& relativePath);
  [[nodiscard]] bool Has(const std::string& relativePath) const { return docs_.count(relativePath) != 0; }
  [[nodiscard]] static std::string FullPath(const std::string& relativePath);

 private:
  std::unordered_map<std::string, ReadOutcome> docs_;
};

// Templates built inside one another (a template holding a copy of another, and so on), and
// asset descriptions naming one another: a chain deeper than this is refused, naming its
// files, before the next file is read. The game's own content goes 4 deep.
inline constexpr size_t kMaxTemplateNesting = 32;
// Objects one load builds in all, templates and copies included, counted as they are made.
inline constexpr size_t kMaxObjectsPerLoad = 200000;

// The rules of Content::AddSceneRule.
std::vector<Content::SceneRule>& SceneRules();

class LoadSession {
 public:
  // `world` may be null for a load of assets alone.
  LoadSession(World* world, DocumentCache& docs) : world_(world), docs_(docs) {}
  LoadSession(const LoadSession&) = delete;
  LoadSession& operator=(const LoadSession&) = delete;

  // Builds scenes/<name>.json under `staging`, a template object that stands in for the
  // scene's root until the scene replaces the old one.
  void BuildScene(const std::string& name, GameObject& staging);

  // The template `name`, built now if the world does not have it yet. `toInstance` asks
  // for a finished template (a copy is about to be made); `from`/`pointer` name the place
  // that asked, for messages. Null after reporting why.
  GameObject* RequireTemplate(const std::string& name, const std::shared_ptr<const Document>& from,
                              const std::string& pointer, bool toInstance);

  // The asset `name` of `kind`, from the store or built from its description now.
  std::shared_ptr<const void> RequireAsset(const std::string& kind, const std::string& name,
                                           const std::shared_ptr<const Document>& from, const std::string& pointer,
                                           const std::string& what);

  // After a failed load, once the world's build has ended: destroys the templates this
  // load made.
  void DestroyNewTemplates();
  // Reports the file at `relativePath` if it exists but cannot be read or parsed (once).
  void ReportIfUnreadable(const std::string& relativePath);

  [[nodiscard]] World* world() const { return world_; }
  ErrorList& errors() { return errors_; }
  // A placeholder left where an instance could not be made: paths through it stay quiet,
  // the missing template having been reported already.
  void MarkBroken(const GameObject& placeholder) { broken_.insert(&placeholder); }
  [[nodiscard]] bool IsBroken(const GameObject& o) const { return broken_.count(&o) != 0; }
  // Counts `count` more objects about to be made at `pointer` of `doc`; false (reported once)
  // past kMaxObjectsPerLoad.
  bool MayBuild(size_t count, const std::shared_ptr<const Document>& doc, const std::string& pointer);

 private:
  // Reports a file that could not be read or parsed, once per file.
  void ReportUnreadable(const std::string& relativePath, const ReadOutcome& outcome);
  // At the place that asked, or at the file concerned when the request came from code.
  void ReportAt(const std::shared_ptr<const Document>& from, const std::string& pointer,
                const std::string& fallbackRelative, std::string reason);

  World* world_;
  DocumentCache& docs_;
  ErrorList errors_;
  std::vector<std::string> building_;  // templates being built, outermost first
  std::vector<Ref<GameObject>> newTemplates_;
  std::vector<std::pair<std::string, std::string>> assetsInProgress_;  // (kind, name)
  std::vector<std::pair<std::string, std::string>> failedAssets_;     // reported already
  std::set<std::string> reportedFiles_;
  std::set<std::string> failedTemplates_;  // reported once, however often they are named
  // The template files under the content root, for hints on misspelt names; read once.
  const std::vector<std::string_view>& TemplateNames();
  std::vector<std::string> templateNames_;
  std::vector<std::string_view> templateNameViews_;
  std::set<const GameObject*> broken_;
  size_t objectsBuilt_ = 0;
  bool tooManyBuilt_ = false;
};

}  // namespace qd::content_detail
