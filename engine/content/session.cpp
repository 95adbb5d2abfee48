/*
 * Builds scenes, templates and assets from JSON documents, each on first demand and in recursion.
 * BuildScene hands its objects to an ObjectBuilder, which can come back here through
 * RequireTemplate and RequireAsset. Those two look for a finished result first, then read the file
 * through the DocumentCache, build, and store what they made under its name. The stacks of names
 * in progress catch cycles and overlong chains, while the sets of failed names and files keep one
 * problem from being reported again. Problems collect in errors_, and code here compares its size
 * before and after a step to learn whether that step failed.
 */
#include "engine/content/session.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "engine/content/content.h"
#include "engine/content/content_system.h"
#include "engine/content/fields.h"
#include "engine/content/names.h"
#include "engine/content/object_builder.h"
#include "engine/core/assets.h"
#include "engine/core/world.h"

namespace qd::content_detail {
namespace {

// What a builder reports lands on the asset's description.
class DescriptionContext final : public AssetContext {
 public:
  DescriptionContext(ErrorList& errors, std::shared_ptr<const Document> doc, std::string pointer, std::string label,
                     std::string name)
      : errors_(errors), doc_(std::move(doc)), pointer_(std::move(pointer)), label_(std::move(label)),
        name_(std::move(name)) {}
  [[nodiscard]] std::string_view assetName() const override { return name_; }
  // `field` may be a path of fields and list indices split by '/' ("tracks/0/rotation").
  void Error(std::string_view field, std::string reason) override {
    // Splits the field at '/' so that each part goes through PointerToken alone: with pointer_
    // "/walk", the field "tracks/0/rotation" gives "/walk/tracks/0/rotation". An empty field skips
    // the loop and points at the description itself.
    std::string at = pointer_;
    for (size_t begin = 0; begin < field.size();) {
      // find gives npos for the last part; min turns that into the field's length, so begin ends
      // up past the end and the loop stops.
      size_t end = std::min(field.find('/', begin), field.size());
      at += "/" + PointerToken(field.substr(begin, end - begin));
      begin = end + 1;
    }
    const bool path = field.find('/') != std::string_view::npos;
    // A simple field such as "speed" is named in the message after the label; for a path the label
    // stands alone, the pointer giving the place.
    std::string what = field.empty() || path ? label_ : label_ + "." + std::string(field);
    errors_.At(doc_, at, what + ": " + reason);
  }
  // Loaded as a load of its own; what is wrong with it is told on this description.
  std::shared_ptr<const void> Load(std::string_view kind, std::string_view name) override {
    // A separate LoadResult collects the inner problems. Copying them through Error puts them in
    // this session's list too, so RequireAsset sees the count grow and fails the outer asset as
    // well.
    LoadResult loads;
    std::shared_ptr<const void> asset = Content::LoadAsset(kind, name, loads);
    for (const ContentError& e : loads.errors) Error("", e.ToString());
    return asset;
  }

 private:
  ErrorList& errors_;
  std::shared_ptr<const Document> doc_;
  std::string pointer_;
  std::string label_;
  std::string name_;
};

// Asset descriptions are shared by every world: they may name other assets, never objects.
class DescriptionReferences final : public ReferenceResolver {
 public:
  // Keeps a reference to the session, which must outlive it; RequireAsset makes one on its stack
  // for the length of a single build.
  DescriptionReferences(LoadSession& session, std::shared_ptr<const Document> doc)
      : session_(session), doc_(std::move(doc)) {}
  void FillObjectRef(const Json&, const std::string& pointer, std::string_view what, Ref<GameObject>&) override {
    Refuse(pointer, what);
  }
  void FillComponentRef(const Json&, const std::string& pointer, std::string_view what, const TypeDesc&, void*) override {
    Refuse(pointer, what);
  }
  std::shared_ptr<const void> FindAsset(const TypeDesc& type, const std::string& name, const std::string& pointer,
                                        std::string_view what) override {
    // Goes back into the session, so an asset named by a description is built before the one
    // naming it is finished. This recursion is what assetsInProgress_ guards.
    return session_.RequireAsset(type.name, name, doc_, pointer, std::string(what));
  }

 private:
  void Refuse(const std::string& pointer, std::string_view what) {
    session_.errors().At(doc_, pointer,
                         std::string(what) + ": an asset description cannot refer to objects or templates");
  }
  LoadSession& session_;
  std::shared_ptr<const Document> doc_;
};

}  // namespace

std::vector<Content::SceneRule>& SceneRules() {
  // Made on first call, so rules can be added during static initialisation of other sources,
  // whatever their order.
  static std::vector<Content::SceneRule> rules;
  return rules;
}

// ---- documents ----------------------------------------------------------------------

const ReadOutcome& DocumentCache::Get(const std::string& relativePath) {
  // A failed read is stored like a good one, so a missing file is looked for once per cache. The
  // returned reference stays valid while nested builds read more files, since an unordered_map
  // does not move its elements when it grows.
  auto it = docs_.find(relativePath);
  if (it != docs_.end()) return it->second;
  return docs_.emplace(relativePath, ReadDocument(FullPath(relativePath))).first->second;
}

const std::vector<std::string_view>& LoadSession::TemplateNames() {
  if (templateNames_.empty()) {
    std::error_code error;
    const std::filesystem::path folder(DocumentCache::FullPath("templates"));
    // Uses the error_code forms so that a missing or unreadable folder ends the walk without an
    // exception: the names only serve hints in messages.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (!it->is_regular_file(error) || it->path().extension() != ".json") continue;
      std::filesystem::path relative = std::filesystem::relative(it->path(), folder, error);
      if (!error) templateNames_.push_back(relative.replace_extension().generic_string());
    }
    // The views are made only once the list is complete; growing templateNames_ afterwards could
    // move the strings and leave the views dangling.
    for (const std::string& n : templateNames_) templateNameViews_.push_back(n);
  }
  return templateNameViews_;
}

std::string DocumentCache::FullPath(const std::string& relativePath) {
  return (std::filesystem::path(Content::root()) / relativePath).generic_string();
}

void LoadSession::ReportUnreadable(const std::string& relativePath, const ReadOutcome& outcome) {
  // insert tells whether the path is new to this load, so a file named from many places is
  // reported the first time only.
  if (!reportedFiles_.insert(relativePath).second) return;
  std::string file = DocumentCache::FullPath(relativePath);
  switch (outcome.status) {
    case ReadStatus::BadJson: errors_.InFile(file, outcome.line, outcome.column, "invalid JSON: " + outcome.reason); break;
    case ReadStatus::TooLarge:
      // The shift turns bytes into whole megabytes: a limit of 8388608 would read as 8 MB. Line
      // and column are 0 because the problem concerns the whole file.
      errors_.InFile(file, 0, 0, "larger than " + std::to_string(kMaxContentFileBytes >> 20) + " MB");
      break;
    case ReadStatus::TooDeep:
      errors_.InFile(file, outcome.line, outcome.column,
                     "nested too deeply (more than " + std::to_string(kMaxJsonDepth) + " levels of lists and objects)");
      break;
    case ReadStatus::Unreadable: errors_.InFile(file, 0, 0, "cannot be read"); break;
    case ReadStatus::NotFound: errors_.InFile(file, 0, 0, "not found"); break;
    case ReadStatus::Ok: break;
  }
}

void LoadSession::ReportAt(const std::shared_ptr<const Document>& from, const std::string& pointer,
                           const std::string& fallbackRelative, std::string reason) {
  if (from != nullptr) {
    errors_.At(from, pointer, std::move(reason));
  } else {
    errors_.InFile(DocumentCache::FullPath(fallbackRelative), 0, 0, std::move(reason));
  }
}

void LoadSession::ReportIfUnreadable(const std::string& relativePath) {
  const ReadOutcome& outcome = docs_.Get(relativePath);
  // A missing file passes quietly here. The call reads the file if the cache does not have it yet.
  if (outcome.status != ReadStatus::Ok && outcome.status != ReadStatus::NotFound) ReportUnreadable(relativePath, outcome);
}

// ---- scenes -------------------------------------------------------------------------

void LoadSession::BuildScene(const std::string& name, GameObject& staging) {
  if (auto bad = CheckContentName(name)) {
    errors_.InFile(DocumentCache::FullPath("scenes"), 0, 0, "'" + Printable(name) + "' is not a scene name: " + *bad);
    return;
  }
  // Put together only after the name has passed CheckContentName, since it becomes part of a file
  // path.
  std::string relative = "scenes/" + name + ".json";
  const ReadOutcome& file = docs_.Get(relative);
  if (file.status == ReadStatus::NotFound) {
    errors_.InFile(DocumentCache::FullPath(relative), 0, 0, "no scene '" + name + "' (file not found)");
    return;
  }
  if (file.status != ReadStatus::Ok) {
    ReportUnreadable(relative, file);
    return;
  }
  const std::shared_ptr<const Document>& doc = file.document;
  const Json& root = doc->root;
  if (!root.is_object()) {
    errors_.At(doc, "", "a scene file is an object: {\"objects\": [...]}, got " + DescribeJson(root));
    return;
  }
  const Json* objects = nullptr;
  // Goes through every key instead of looking up "objects" alone, so a misspelt key is reported
  // and not silently ignored; the objects are still built, to find further problems in the same
  // load.
  for (const auto& [key, value] : root.items()) {
    if (key == "objects") {
      objects = &value;
    } else {
      errors_.At(doc, "/" + PointerToken(key), "unknown key '" + Printable(key) + "' (a scene has \"objects\")");
    }
  }
  if (objects == nullptr) return;  // an empty scene
  if (!objects->is_array()) {
    errors_.At(doc, "/objects", "objects: expected a list of objects, got " + DescribeJson(*objects));
    return;
  }
  ObjectBuilder builder(*this, doc, staging, true);
  size_t index = 0;
  for (const Json& node : *objects) {
    // The pointer counts from 0, so the third object is "/objects/2". The structure of all the
    // objects is made before FillSettings runs, which lets a setting refer to an object further
    // down the list.
    builder.BuildNode(node, "/objects/" + std::to_string(index++), staging.transform(), 0);
  }
  builder.FillSettings();
  if (!errors_.empty()) return;  // a scene that did not build is not checked as a whole
  for (Content::SceneRule rule : SceneRules()) {
    // A rule returns its complaint, or an empty string when satisfied. Each rule gets its turn
    // even after another has complained.
    if (std::string problem = rule(staging); !problem.empty()) errors_.At(doc, "/objects", std::move(problem));
  }
}

// ---- templates ----------------------------------------------------------------------

GameObject* LoadSession::RequireTemplate(const std::string& name, const std::shared_ptr<const Document>& from,
                                         const std::string& pointer, bool toInstance) {
  const std::string relative = "templates/" + name + ".json";
  if (world_ == nullptr) {
    ReportAt(from, pointer, relative, "templates cannot be named here");
    return nullptr;
  }
  if (auto bad = CheckContentName(name)) {
    ReportAt(from, pointer, "templates", "'" + Printable(name) + "' is not a template name: " + *bad);
    return nullptr;
  }
  ContentSystem& system = ContentSystem::Of(*world_);
  // Checked before FindTemplate, because a template being built is registered already and would be
  // returned half made.
  auto inProgress = std::find(building_.begin(), building_.end(), name);
  if (inProgress != building_.end()) {
    // A reference needs only the root object, which exists by now, so a template may refer to
    // itself. Copying it is different: the copy would miss whatever is still to be built.
    if (!toInstance) return system.FindTemplate(name);
    std::string chain;
    // Starts at the repeated name, leaving out the templates that merely led to it: with A, B, C
    // in progress and B asked for, the message shows "B -> C -> B".
    for (auto it = inProgress; it != building_.end(); ++it) chain += *it + " -> ";
    ReportAt(from, pointer, relative,
             "cyclic template instancing: " + chain + name +
                 " (a template cannot hold a copy of itself, directly or through other templates)");
    return nullptr;
  }
  if (GameObject* built = system.FindTemplate(name)) return built;
  if (failedTemplates_.count(name) != 0) return nullptr;  // reported already
  // With 32 templates in progress, outermost included, a 33rd is refused.
  if (building_.size() >= kMaxTemplateNesting) {
    // Each file of such a chain is sound by itself: only the chain is too long. Stopped here,
    // before the next file is read, it never runs the stack out however many files follow.
    std::string chain;
    for (const std::string& t : building_) chain += "templates/" + t + ".json -> ";
    ReportAt(from, pointer, relative,
             "templates copied inside one another more than " + std::to_string(kMaxTemplateNesting) +
                 " deep: " + chain + relative + " -> ...");
    failedTemplates_.insert(name);
    return nullptr;
  }

  const ReadOutcome& file = docs_.Get(relative);
  if (file.status == ReadStatus::NotFound) {
    // Reported where it is first named, with the closest template there is.
    ReportAt(from, pointer, relative,
             "no template '" + name + "' (" + DocumentCache::FullPath(relative) + " not found)" +
                 DidYouMean(name, TemplateNames()));
    // From here on the name is remembered as failed, so later requests in this load return null
    // without a second message.
    failedTemplates_.insert(name);
    return nullptr;
  }
  if (file.status != ReadStatus::Ok) {
    ReportUnreadable(relative, file);
    failedTemplates_.insert(name);
    return nullptr;
  }
  const std::shared_ptr<const Document>& doc = file.document;
  const Json& node = doc->root;
  if (!node.is_object()) {
    errors_.At(doc, "", "a template file describes one object: {\"name\": ..., \"components\": {...}, \"children\": [...]}, got " +
                            DescribeJson(node));
    failedTemplates_.insert(name);
    return nullptr;
  }
  // The root is created below as a new object, before the builder runs, so there is no place for a
  // copy to stand in for it.
  if (node.contains("instance")) {
    errors_.At(doc, "/instance", "a template's root cannot be an instance; put the instance among the root's children");
    failedTemplates_.insert(name);
    return nullptr;
  }
  GameObject& root = world_->CreateTemplate(name);
  // Recorded and registered before anything is built in it: DestroyNewTemplates can then remove it
  // after a failure, and references back to this template find its root.
  newTemplates_.emplace_back(root);
  system.SetTemplate(name, root);
  building_.push_back(name);
  ObjectBuilder builder(*this, doc, root, false);
  builder.BuildTemplateRoot(node, root);
  builder.FillSettings();
  // Popped only after FillSettings, since settings can require further templates and this one must
  // still count as in progress. The root is returned even if the builder reported errors; those
  // remain in errors_ for the load as a whole.
  building_.pop_back();
  return &root;
}

bool LoadSession::MayBuild(size_t count, const std::shared_ptr<const Document>& doc, const std::string& pointer) {
  if (tooManyBuilt_) return false;
  // Counts the whole batch or nothing: at 199990 objects a copy of 20 is refused, a copy of 10
  // still fits. After one refusal tooManyBuilt_ refuses everything, even a single object.
  if (objectsBuilt_ + count <= kMaxObjectsPerLoad) {
    objectsBuilt_ += count;
    return true;
  }
  tooManyBuilt_ = true;
  errors_.At(doc, pointer,
             "one load builds at most " + std::to_string(kMaxObjectsPerLoad) +
                 " objects, templates and their copies included; this one builds more from here on");
  return false;
}

void LoadSession::DestroyNewTemplates() {
  // Newest first: a template is recorded before the ones it requires while being built, so those
  // go before it. An entry whose Ref no longer gives an object is skipped.
  for (auto it = newTemplates_.rbegin(); it != newTemplates_.rend(); ++it) {
    if (GameObject* t = it->Get()) world_->DestroyImmediate(*t);
  }
  newTemplates_.clear();
}

// ---- assets -------------------------------------------------------------------------

std::shared_ptr<const void> LoadSession::RequireAsset(const std::string& kind, const std::string& name,
                                                      const std::shared_ptr<const Document>& from,
                                                      const std::string& pointer, const std::string& what) {
  // The store comes first, so an asset added from code wins over a description file of the same
  // name and needs no registered kind.
  if (std::shared_ptr<const void> stored = Assets::Find(kind, name)) return stored;
  std::pair<std::string, std::string> key{kind, name};
  if (std::find(failedAssets_.begin(), failedAssets_.end(), key) != failedAssets_.end()) return nullptr;
  std::vector<std::string> known = Assets::Names(kind);
  // Captures known by reference: names added to it below from the list file are offered as hints
  // too.
  auto hint = [&known, &name]() {
    std::vector<std::string_view> names(known.begin(), known.end());
    return DidYouMean(name, names);
  };
  const std::string prefix = what.empty() ? std::string() : what + ": ";
  const std::string folder = KindFolder(kind);
  const AssetKind* assetKind = Assets::FindKind(kind);
  // Without a registered kind there is no builder to turn a description into an asset, so only the
  // store could have supplied it.
  if (assetKind == nullptr) {
    ReportAt(from, pointer, folder, prefix + "no " + kind + " asset '" + Printable(name) + "'" + hint());
    return nullptr;
  }
  if (auto bad = CheckContentName(name)) {
    ReportAt(from, pointer, folder, prefix + "'" + Printable(name) + "' is not an asset name: " + *bad);
    return nullptr;
  }
  // If A names B and B names A, the report lands in B's description. The error count has then
  // grown for both, so B and then A fail as they unwind.
  if (std::find(assetsInProgress_.begin(), assetsInProgress_.end(), key) != assetsInProgress_.end()) {
    ReportAt(from, pointer, folder, prefix + kind + " '" + name + "' refers back to itself through its description");
    return nullptr;
  }
  if (assetsInProgress_.size() >= kMaxTemplateNesting) {
    std::string chain;
    for (const auto& [chainKind, chainName] : assetsInProgress_) chain += chainKind + " '" + chainName + "' -> ";
    ReportAt(from, pointer, folder,
             prefix + "asset descriptions naming one another more than " + std::to_string(kMaxTemplateNesting) +
                 " deep: " + chain + kind + " '" + name + "' -> ...");
    failedAssets_.push_back(key);
    return nullptr;
  }
  const std::string fileRelative = folder + "/" + name + ".json";
  const std::string listRelative = folder + ".json";
  std::shared_ptr<const Document> doc;
  const Json* description = nullptr;
  std::string descriptionPointer;
  const ReadOutcome& file = docs_.Get(fileRelative);
  // The asset's own file comes first; the list file is read only when that one does not exist. A
  // file that exists but is broken fails the asset and does not fall back to the list.
  if (file.status == ReadStatus::Ok) {
    doc = file.document;
    description = &doc->root;
  } else if (file.status != ReadStatus::NotFound) {
    ReportUnreadable(fileRelative, file);
    failedAssets_.push_back(key);
    return nullptr;
  } else {
    const ReadOutcome& list = docs_.Get(listRelative);
    if (list.status == ReadStatus::Ok) {
      const Json& entries = list.document->root;
      if (!entries.is_object()) {
        if (reportedFiles_.insert(listRelative).second) {
          errors_.At(list.document, "", "a list of " + kind + " assets is an object keyed by asset name, got " +
                                            DescribeJson(entries));
        }
        failedAssets_.push_back(key);
        return nullptr;
      }
      if (auto it = entries.find(name); it != entries.end()) {
        doc = list.document;
        description = &*it;
        // Messages must point into the entry, not at the top of the list file; for an asset with
        // its own file the pointer stays empty.
        descriptionPointer = "/" + PointerToken(name);
      } else {
        for (const auto& [entry, value] : entries.items()) known.push_back(entry);
      }
    } else if (list.status != ReadStatus::NotFound) {
      ReportUnreadable(listRelative, list);
      failedAssets_.push_back(key);
      return nullptr;
    }
  }
  if (description == nullptr) {
    ReportAt(from, pointer, fileRelative,
             prefix + "no " + kind + " asset '" + name + "' (not built in, no " + DocumentCache::FullPath(fileRelative) +
                 ", no entry in " + DocumentCache::FullPath(listRelative) + ")" + hint());
    return nullptr;
  }

  const std::string label = kind + " '" + name + "'";
  assetsInProgress_.push_back(key);
  // errors_ is shared with nested assets, so comparing with this count later also catches failures
  // in anything this description names.
  size_t errorsBefore = errors_.size();
  DescriptionContext context(errors_, doc, descriptionPointer, label, name);
  DescriptionReferences references(*this, doc);
  FieldFiller filler(doc, errors_, references);
  std::shared_ptr<const void> asset;
  try {
    // The builder supplies the description object and calls back to have it filled from the JSON;
    // false tells it that filling reported problems.
    asset = assetKind->build(
        [&](void* desc) {
          filler.FillFields(assetKind->description->fields, desc, *description, descriptionPointer, label);
          return errors_.size() == errorsBefore;
        },
        context);
  } catch (const std::exception& e) {
    errors_.At(doc, descriptionPointer, label + ": " + Printable(e.what(), 200));
  }
  assetsInProgress_.pop_back();
  if (errors_.size() != errorsBefore) {
    failedAssets_.push_back(key);
    return nullptr;
  }
  if (asset == nullptr) {
    errors_.At(doc, descriptionPointer, label + ": its builder made nothing from this description");
    failedAssets_.push_back(key);
    return nullptr;
  }
  // Stored only after a build without errors, so later requests, from other loads too, find it at
  // the top of this function.
  Assets::Add(kind, name, asset);
  return asset;
}

}  // namespace qd::content_detail
