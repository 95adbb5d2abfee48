#pragma once
// Internal to the content loader: builds the objects of one file (a scene or a template)
// in two passes. First the structure: objects, transforms, components and copies of
// templates, so that every path in the file can be found; then the settings of the
// components, references included, in the order of the file.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/document.h"
#include "engine/content/fields.h"
#include "engine/content/session.h"

namespace qd {
class Component;
class GameObject;
class Transform;
struct ComponentType;
}  // namespace qd

namespace qd::content_detail {

// Objects one file may make, copies of templates included: a template (a section, an enemy)
// and a scene. Beyond them a load is refused rather than left to run for minutes.
inline constexpr size_t kMaxObjectsPerTemplate = 2000;
inline constexpr size_t kMaxObjectsPerScene = 20000;

class ObjectBuilder final : public ReferenceResolver {
 public:
  // `scopeRoot` is what paths in the file start from: the template's root object, or the
  // stand-in root of a scene (`isScene`).
  ObjectBuilder(LoadSession& session, std::shared_ptr<const Document> doc, GameObject& scopeRoot, bool isScene);

  // Pass 1. An object or an instance described at `pointer`, made under `parent`.
  GameObject* BuildNode(const Json& node, const std::string& pointer, Transform& parent, int depth);
  // Pass 1 for a template file: its root object is `root`, made already.
  void BuildTemplateRoot(const Json& node, GameObject& root);
  // Pass 2.
  void FillSettings();

  void FillObjectRef(const Json& value, const std::string& pointer, std::string_view what,
                     Ref<GameObject>& field) override;
  void FillComponentRef(const Json& value, const std::string& pointer, std::string_view what, const TypeDesc& type,
                        void* field) override;
  std::shared_ptr<const void> FindAsset(const TypeDesc& type, const std::string& name, const std::string& pointer,
                                        std::string_view what) override;

 private:
  struct PendingSettings {
    Component* component;
    const ComponentType* type;
    const Json* settings;
    std::string pointer;
  };
  enum class NodeKind { Plain, Instance, Override };

  void BuildPlainInto(GameObject& object, const Json& node, const std::string& pointer, int depth);
  GameObject* BuildInstance(const Json& node, const std::string& pointer, Transform& parent, int depth);
  void ApplyOverride(GameObject& target, const Json& node, const std::string& pointer, int depth);
  bool CheckKeys(const Json& node, const std::string& pointer, NodeKind kind);
  void ApplyCommon(GameObject& object, const Json& node, const std::string& pointer);
  void ApplyTransform(GameObject& object, const Json& value, const std::string& pointer);
  void AddComponents(GameObject& object, const Json& value, const std::string& pointer, bool mayExist);
  void BuildChildren(GameObject& object, const Json& value, const std::string& pointer, int depth);
  // Null after reporting (or quietly, through a broken instance).
  GameObject* ResolvePath(GameObject& from, bool fromScene, const std::string& path, const std::string& pointer,
                          std::string_view what);
  // The object a {"ref"/"template"} value names, or null after reporting.
  GameObject* ReferencedObject(const Json& value, const std::string& pointer, std::string_view what,
                               bool allowComponentKey);
  void Error(const std::string& pointer, std::string reason) { fields_.Error(pointer, std::move(reason)); }
  // Counts `count` more objects made at `pointer`; false (reported once) past the file's limit.
  bool MayMake(size_t count, const std::string& pointer);

  LoadSession& session_;
  std::shared_ptr<const Document> doc_;
  GameObject& scopeRoot_;
  bool isScene_;
  FieldFiller fields_;
  std::vector<PendingSettings> pending_;
  size_t objectsMade_ = 0;
  bool tooMany_ = false;
};

}  // namespace qd::content_detail
