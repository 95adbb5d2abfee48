/*
 * Builds the GameObjects that a JSON tree describes, in two passes. The first pass walks the nodes
 * from BuildNode or BuildTemplateRoot, creates plain objects or copies of templates, attaches
 * their components and queues each component's settings in pending_. The second, FillSettings,
 * must run after the whole tree stands, because settings may refer by path to objects that come
 * later in the file. Mistakes are reported at their JSON pointer and the walk goes on with the
 * rest, so one load can show many of them. Running out of the object budget is different: it sets
 * tooMany_, which stops further building.
 */
#include "engine/content/object_builder.h"

#include "engine/content/names.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace qd::content_detail {
namespace {

// Bounds the recursion of BuildNode through BuildChildren. A template's root has depth 0, its
// children depth 1; depth 64 is still built and 65 is refused. Levels inside a copied template are
// not counted, but an override adds one for the object it changes.
constexpr int kMaxObjectDepth = 64;

// Serves overrides as well as plain nodes. "instance" and "overrides" are left out on purpose, so
// that CheckKeys reaches its special hints for them.
const std::vector<std::string_view>& PlainKeys() {
  static const std::vector<std::string_view> keys = {"name", "tag", "layer", "active", "transform", "components", "children"};
  return keys;
}
const std::vector<std::string_view>& InstanceKeys() {
  static const std::vector<std::string_view> keys = {"instance", "name",       "tag",      "layer",    "active",
                                                      "transform", "components", "children", "overrides"};
  return keys;
}
const std::vector<std::string_view>& TransformKeys() {
  static const std::vector<std::string_view> keys = {"position", "rotation", "scale"};
  return keys;
}
// "component" is accepted just for component references; in an object reference it is reported as
// an unknown key.
const std::vector<std::string_view>& ReferenceKeys(bool withComponent) {
  static const std::vector<std::string_view> objectKeys = {"ref", "template"};
  static const std::vector<std::string_view> componentKeys = {"ref", "template", "component"};
  return withComponent ? componentKeys : objectKeys;
}

bool Contains(const std::vector<std::string_view>& list, std::string_view key) {
  for (std::string_view k : list) {
    if (k == key) return true;
  }
  return false;
}

// Compares the exact class name, so a component that would fit a more general reference type but
// has another name does not count.
int CountOfClass(const GameObject& o, std::string_view className) {
  int n = 0;
  for (const auto& c : o.components()) {
    if (c->componentType().name == className) ++n;
  }
  return n;
}

// `ordinal` is 1-based and drops by one at each component of the class, since the name is tested
// first. With BoxCollider, Rigidbody, BoxCollider and ordinal 2 it goes 2, 1, 0 and the third
// component is returned. An ordinal above the count gives null.
Component* NthOfClass(const GameObject& o, std::string_view className, int ordinal) {
  for (const auto& c : o.components()) {
    if (c->componentType().name == className && --ordinal == 0) return c.get();
  }
  return nullptr;
}

// Counts the object itself too: a root with two children, one of which has a child, gives 4.
size_t CountTree(const Transform& t) {
  size_t n = 1;
  for (const Transform* child : t.children()) n += CountTree(*child);
  return n;
}

}  // namespace

// fields_ keeps a reference to this builder as its resolver, so reference and asset fields come
// back to FillObjectRef, FillComponentRef and FindAsset below. The builder must stay at its
// address for as long as fields_ is used.
ObjectBuilder::ObjectBuilder(LoadSession& session, std::shared_ptr<const Document> doc, GameObject& scopeRoot,
                             bool isScene)
    : session_(session), doc_(doc), scopeRoot_(scopeRoot), isScene_(isScene), fields_(doc, session.errors(), *this) {}

// ---- pass 1: structure --------------------------------------------------------------

GameObject* ObjectBuilder::BuildNode(const Json& node, const std::string& pointer, Transform& parent, int depth) {
  // A null result means that nothing was made for this node. BuildChildren ignores it and goes on
  // to the next sibling, unless tooMany_ was set.
  if (depth > kMaxObjectDepth) {
    Error(pointer, "objects nested too deeply (more than " + std::to_string(kMaxObjectDepth) + " levels)");
    return nullptr;
  }
  if (!node.is_object()) {
    Error(pointer, "expected an object ({\"name\": ..., \"components\": {...}} or {\"instance\": \"Template\"}), got " +
                       DescribeJson(node));
    return nullptr;
  }
  // The presence of the key decides, whatever its value; BuildInstance reports a value that is not
  // a string.
  if (node.contains("instance")) return BuildInstance(node, pointer, parent, depth);
  // The budget is asked before the object is created, so a refusal leaves nothing to remove from
  // the world. BuildInstance does its own asking, because a copy costs more than one object.
  if (!MayMake(1, pointer)) return nullptr;
  GameObject& object = session_.world()->CreateObject("GameObject", &parent);
  BuildPlainInto(object, node, pointer, depth);
  return &object;
}

// The caller has already made `root`, so it is counted as the first object here instead of going
// through MayMake. The pointer "" is the top of the document, and the root's children are then
// "/children/0" and so on.
void ObjectBuilder::BuildTemplateRoot(const Json& node, GameObject& root) {
  objectsMade_ = 1;
  if (!session_.MayBuild(1, doc_, "")) {
    tooMany_ = true;
    return;
  }
  BuildPlainInto(root, node, "", 0);
}

// Two budgets must both agree: this file's limit and the session's. objectsMade_ grows only when
// they do. A refusal is final: with two places left, a template of three objects is refused, and a
// single object after it is refused as well, though it would have fitted.
bool ObjectBuilder::MayMake(size_t count, const std::string& pointer) {
  if (tooMany_) return false;
  const size_t limit = isScene_ ? kMaxObjectsPerScene : kMaxObjectsPerTemplate;
  if (objectsMade_ + count <= limit) {
    if (!session_.MayBuild(count, doc_, pointer)) {
      tooMany_ = true;
      return false;
    }
    objectsMade_ += count;
    return true;
  }
  // Set before reporting, so later calls return at the top and the limit is reported once for the
  // file.
  tooMany_ = true;
  Error(pointer, std::string(isScene_ ? "a scene" : "a template") + " makes at most " + std::to_string(limit) +
                     " objects, copies of templates included; this one makes more from here on");
  return false;
}

// `depth` is that of `object` itself; BuildChildren adds the one for its children. Passing false
// for mayExist means that each component key must add a component here, not name one that exists.
void ObjectBuilder::BuildPlainInto(GameObject& object, const Json& node, const std::string& pointer, int depth) {
  CheckKeys(node, pointer, NodeKind::Plain);
  ApplyCommon(object, node, pointer);
  if (auto it = node.find("components"); it != node.end()) AddComponents(object, *it, pointer + "/components", false);
  if (auto it = node.find("children"); it != node.end()) BuildChildren(object, *it, pointer + "/children", depth);
}

// The order of steps matters: the copy gets its own name, transform and components first, then the
// overrides, and the extra children last. An override path therefore cannot reach the children
// this node adds, nor become ambiguous because of them.
GameObject* ObjectBuilder::BuildInstance(const Json& node, const std::string& pointer, Transform& parent, int depth) {
  CheckKeys(node, pointer, NodeKind::Instance);
  World& world = *session_.world();
  const Json& nameValue = node["instance"];
  GameObject* original = nullptr;
  std::string templateName;
  if (nameValue.is_string()) {
    templateName = nameValue.get<std::string>();
    original = session_.RequireTemplate(templateName, doc_, pointer + "/instance", true);
  } else {
    Error(pointer + "/instance", "instance: expected the name of a template, got " + DescribeJson(nameValue));
  }
  if (original == nullptr) {
    // Stand-in so the file's other paths still resolve; nothing inside it is checked.
    GameObject& placeholder = world.CreateObject(templateName.empty() ? "GameObject" : templateName, &parent);
    if (auto it = node.find("name"); it != node.end() && it->is_string()) placeholder.name = it->get<std::string>();
    session_.MarkBroken(placeholder);
    return &placeholder;
  }
  // Charges the template's whole tree at once: an instance of a template with five objects costs
  // five.
  if (!MayMake(CountTree(original->transform()), pointer)) return nullptr;
  GameObject& copy = world.Instantiate(*original, &parent);
  ApplyCommon(copy, node, pointer);
  if (auto it = node.find("components"); it != node.end()) AddComponents(copy, *it, pointer + "/components", true);
  if (auto it = node.find("overrides"); it != node.end()) {
    if (!it->is_object()) {
      Error(pointer + "/overrides",
            "overrides: expected an object keyed by paths inside the instance, e.g. {\"Body/Head\": {\"active\": false}}, got " +
                DescribeJson(*it));
    } else {
      // Each path is resolved against the copy as the earlier overrides left it, so an override
      // that renames an object changes the path under which later ones find it. The path starts at
      // the copy, even in a scene, and "." is the copy itself. A bad entry is skipped and the
      // others still apply.
      for (const auto& [path, change] : it->items()) {
        std::string at = pointer + "/overrides/" + PointerToken(path);
        GameObject* target = ResolvePath(copy, false, path, at, "overrides");
        if (target == nullptr) continue;
        if (!change.is_object()) {
          Error(at, "override of '" + Printable(path) + "': expected an object, got " + DescribeJson(change));
          continue;
        }
        ApplyOverride(*target, change, at, depth + 1);
      }
    }
  }
  if (auto it = node.find("children"); it != node.end()) BuildChildren(copy, *it, pointer + "/children", depth);
  return &copy;
}

// Components may already exist on the target, so a key can name one of the template's or add the
// next one. Children given here are added to those the template made; they do not replace them.
void ObjectBuilder::ApplyOverride(GameObject& target, const Json& node, const std::string& pointer, int depth) {
  CheckKeys(node, pointer, NodeKind::Override);
  ApplyCommon(target, node, pointer);
  if (auto it = node.find("components"); it != node.end()) AddComponents(target, *it, pointer + "/components", true);
  if (auto it = node.find("children"); it != node.end()) BuildChildren(target, *it, pointer + "/children", depth);
}

// An unknown key does not stop the node: it is reported and passed over, and the known keys beside
// it still take effect.
bool ObjectBuilder::CheckKeys(const Json& node, const std::string& pointer, NodeKind kind) {
  const auto& allowed = kind == NodeKind::Instance ? InstanceKeys() : PlainKeys();
  bool ok = true;
  for (const auto& [key, value] : node.items()) {
    if (Contains(allowed, key)) continue;
    ok = false;
    std::string hint;
    // "overrides" gets here just for plain nodes and overrides, since instances allow it. Both
    // special cases come before DidYouMean, as the key is spelt correctly and is merely in the
    // wrong place.
    if (key == "overrides") {
      hint = kind == NodeKind::Plain ? " (only instances of templates take overrides)" : " (overrides do not nest)";
    } else if (key == "instance") {
      hint = " (an override changes an object of the template; it cannot make it an instance)";
    } else {
      hint = DidYouMean(key, allowed);
      if (hint.empty()) hint = " (an object takes " + JoinNames(allowed) + ")";
    }
    Error(pointer + "/" + PointerToken(key), "unknown key '" + Printable(key) + "'" + hint);
  }
  return ok;
}

// Used for new objects, copies and overrides alike. A missing key keeps what the object has, which
// for a copy is the template's value. Each value is read into a local first, so one that is
// refused leaves the object unchanged.
void ObjectBuilder::ApplyCommon(GameObject& object, const Json& node, const std::string& pointer) {
  if (auto it = node.find("name"); it != node.end()) {
    std::string name;
    if (fields_.FillValue(TypeOf<std::string>(), &name, *it, pointer + "/name", "name")) object.name = std::move(name);
  }
  if (auto it = node.find("tag"); it != node.end()) {
    std::string tag;
    if (fields_.FillValue(TypeOf<std::string>(), &tag, *it, pointer + "/tag", "tag")) {
      if (tag.empty()) {
        Error(pointer + "/tag", "tag: cannot be empty (leave it out for \"Untagged\")");
      } else {
        object.tag = std::move(tag);
      }
    }
  }
  if (auto it = node.find("layer"); it != node.end()) {
    int layer = 0;
    if (fields_.FillValue(TypeOf<int>(), &layer, *it, pointer + "/layer", "layer")) {
      // Both ends are allowed: 0 and 31 are taken, -1 and 32 are reported and the old layer stays.
      if (layer < 0 || layer > 31) {
        Error(pointer + "/layer", "layer: " + std::to_string(layer) + " is not a layer (0 to 31)");
      } else {
        object.layer = layer;
      }
    }
  }
  if (auto it = node.find("active"); it != node.end()) {
    bool active = true;
    if (fields_.FillValue(TypeOf<bool>(), &active, *it, pointer + "/active", "active")) object.SetActive(active);
  }
  if (auto it = node.find("transform"); it != node.end()) ApplyTransform(object, *it, pointer + "/transform");
}

// Position, rotation and scale are independent: one that is missing or refused keeps its old value
// while the others are set. An instance can thus move a copy without losing the template's scale.
void ObjectBuilder::ApplyTransform(GameObject& object, const Json& value, const std::string& pointer) {
  if (!value.is_object()) {
    Error(pointer, "transform: expected {\"position\": [x, y, z], \"rotation\": [x, y, z], \"scale\": [x, y, z]}, got " +
                       DescribeJson(value));
    return;
  }
  for (const auto& [key, v] : value.items()) {
    if (Contains(TransformKeys(), key)) continue;
    std::string hint = DidYouMean(key, TransformKeys());
    Error(pointer + "/" + PointerToken(key),
          "unknown key '" + Printable(key) + "' in a transform" + (hint.empty() ? " (position, rotation, scale)" : hint));
  }
  Transform& t = object.transform();
  if (auto it = value.find("position"); it != value.end()) {
    Vec3 p{0, 0, 0};
    if (fields_.FillValue(TypeOf<Vec3>(), &p, *it, pointer + "/position", "transform.position")) t.SetLocalPosition(p);
  }
  if (auto it = value.find("rotation"); it != value.end()) {
    Quat q = kIdentityRotation;
    if (fields_.FillValue(TypeOf<Quat>(), &q, *it, pointer + "/rotation", "transform.rotation")) t.SetLocalRotation(q);
  }
  if (auto it = value.find("scale"); it != value.end()) {
    // A single number scales evenly: 2 becomes (2, 2, 2). Other values, wrong types included, take
    // the Vec3 branch, whose message mentions both forms.
    if (it->is_number()) {
      float s = 1;
      if (fields_.FillValue(TypeOf<float>(), &s, *it, pointer + "/scale", "transform.scale")) t.SetLocalScale(Vec3(s, s, s));
    } else {
      Vec3 s{1, 1, 1};
      if (fields_.FillValue(TypeOf<Vec3>(), &s, *it, pointer + "/scale", "transform.scale (or one number)")) {
        t.SetLocalScale(s);
      }
    }
  }
}

// Attaches components and queues their settings without reading them, apart from "enabled". With
// `mayExist` a key may name a component already on the object; without it, a key has to add the
// next one of its class. A faulty key is skipped and the rest go on.
void ObjectBuilder::AddComponents(GameObject& object, const Json& value, const std::string& pointer, bool mayExist) {
  if (!value.is_object()) {
    Error(pointer, "components: expected an object keyed by component class, e.g. {\"Rigidbody\": {\"mass\": 2}}, got " +
                       DescribeJson(value));
    return;
  }
  for (const auto& [key, settings] : value.items()) {
    std::string at = pointer + "/" + PointerToken(key);
    std::optional<ComponentKey> parsed = ParseComponentKey(key);
    if (!parsed) {
      Error(at, "'" + Printable(key) + "' is not a component key: a class name, or Class#2 for a second one of that class");
      continue;
    }
    if (parsed->className == "Transform") {
      Error(at, "the transform is given by the object's \"transform\" key, not as a component");
      continue;
    }
    const ComponentType* type = FindComponentType(parsed->className);
    if (type == nullptr) {
      Error(at, "unknown component class '" + Printable(parsed->className) + "' (no class of that name is registered)");
      continue;
    }
    if (!settings.is_object() && !settings.is_null()) {
      Error(at, type->name + ": expected an object of its settings (or {}), got " + DescribeJson(settings));
      continue;
    }
    // Counted afresh for each key, so components added by earlier keys are included. On a copy
    // with two BoxColliders, "BoxCollider#2" picks the second, "BoxCollider#3" adds a third and
    // "BoxCollider#4" is refused, as it would leave a gap.
    int count = CountOfClass(object, type->name);
    Component* component = nullptr;
    if (mayExist && parsed->ordinal <= count) {
      component = NthOfClass(object, type->name, parsed->ordinal);
    } else if (parsed->ordinal == count + 1) {
      component = &type->add(object);
    } else if (mayExist) {
      Error(at, "'" + object.name + "' has " + std::to_string(count) + " " + type->name + ": '" + Printable(key) +
                    "' can name one of them or add the next one (#" + std::to_string(count + 1) + ")");
      continue;
    } else {
      Error(at, "'" + Printable(key) + "' follows " + std::to_string(count) + " " + type->name +
                    " on this object: number the components of a class #2, #3... in order");
      continue;
    }
    // With null the component is there with its defaults, but nothing is queued for it. An empty
    // object goes on and is queued, so FillSettings handles it like other settings.
    if (!settings.is_object()) continue;
    // Applied now because it belongs to the component as such, not to its described fields.
    // FillSettings passes "enabled" as the reserved key so that FillFields leaves it to this code.
    if (auto it = settings.find("enabled"); it != settings.end()) {
      bool enabled = true;
      if (fields_.FillValue(TypeOf<bool>(), &enabled, *it, at + "/enabled", type->name + ".enabled")) {
        component->SetEnabled(enabled);
      }
    }
    // Holds pointers to the component and into the document's JSON, not copies. Both must stay
    // alive and in place until FillSettings has run.
    pending_.push_back({component, type, &settings, at});
  }
}

void ObjectBuilder::BuildChildren(GameObject& object, const Json& value, const std::string& pointer, int depth) {
  if (!value.is_array()) {
    Error(pointer, "children: expected a list of objects, got " + DescribeJson(value));
    return;
  }
  // The index counts refused children too, so the pointer in a message matches the position in the
  // file's list.
  for (size_t i = 0; i < value.size() && !tooMany_; ++i) {
    BuildNode(value[i], pointer + "/" + std::to_string(i), object.transform(), depth + 1);
  }
}

// ---- paths --------------------------------------------------------------------------

GameObject* ObjectBuilder::ResolvePath(GameObject& from, bool fromScene, const std::string& path,
                                       const std::string& pointer, std::string_view what) {
  // Walks a path of object names down from `from`, which is itself not named in the path.
  // `fromScene` says that `from` stands for the scene: then a leading '/' is allowed and "." is
  // not. Null means that no object was found and the reason has been reported, here or earlier.
  std::string_view rest = path;
  const std::string whatText(what);
  // In a scene the slash changes nothing: "/Player/Weapon" becomes "Player/Weapon" and is walked
  // the same way.
  if (!rest.empty() && rest.front() == '/') {
    if (!fromScene) {
      Error(pointer, whatText + ": '" + Printable(path) + "' starts with '/', a path from the scene's root; " +
                         (isScene_ ? "paths inside an instance or template start at its root object"
                                   : "a template cannot refer to objects of a scene (set such references on the "
                                     "instance in the scene)"));
      return nullptr;
    }
    rest.remove_prefix(1);
  }
  if (rest.empty()) {
    Error(pointer, whatText + ": empty path (" +
                       (fromScene ? "name the object from the scene's root: \"Player/Weapon\")"
                                  : "use \".\" for the root object itself)"));
    return nullptr;
  }
  // Special only as the whole path; in "./Body" the dot is looked up as the name of a child.
  if (rest == ".") {
    if (fromScene) {
      Error(pointer, whatText + ": '.' is the root object of a template or instance; a scene has none");
      return nullptr;
    }
    return &from;
  }
  // For "Player/Weapon" the first round finds "Player" among the children of `from` and cuts
  // `rest` to "Weapon"; the second finds no more slashes and returns the match. `walked` collects
  // the names passed, for messages only. An object whose own name contains '/' cannot be reached,
  // since the path is split there.
  GameObject* current = &from;
  std::string walked;
  while (true) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    // Catches "A//B" and also a trailing slash: after "A/" the rest is empty and a second round
    // begins.
    if (part.empty()) {
      Error(pointer, whatText + ": empty name in path '" + Printable(path) + "'");
      return nullptr;
    }
    if (session_.IsBroken(*current)) return nullptr;  // its template is missing, as reported
    GameObject* match = nullptr;
    int matches = 0;
    // Goes through all the children even after a match, because siblings may share a name and the
    // path must not pick one of them silently.
    for (Transform* child : current->transform().children()) {
      if (child->gameObject().name != part) continue;
      if (match == nullptr) match = &child->gameObject();
      ++matches;
    }
    std::string where = walked.empty() ? (fromScene ? std::string("in the scene")
                                                    : "under '" + current->name + "' (the root)")
                                        : "under '" + walked + "'";
    if (matches == 0) {
      std::vector<std::string_view> names;
      for (Transform* child : current->transform().children()) names.push_back(child->gameObject().name);
      Error(pointer, whatText + ": no object '" + Printable(part) + "' " + where + DidYouMean(part, names) +
                         " in path '" + Printable(path) + "'");
      return nullptr;
    }
    if (matches > 1) {
      Error(pointer, whatText + ": path '" + Printable(path) + "' is ambiguous: " + std::to_string(matches) +
                         " objects named '" + Printable(part) + "' " + where + " (give them different names)");
      return nullptr;
    }
    current = match;
    walked += walked.empty() ? std::string(part) : "/" + std::string(part);
    if (slash == std::string_view::npos) return current;
    rest.remove_prefix(slash + 1);
  }
}

// Three forms are accepted: "ref" alone is a path in this file, "template" alone is that
// template's root, and both together are a path inside the template. A template reference yields
// the template's own object, not a new copy.
GameObject* ObjectBuilder::ReferencedObject(const Json& value, const std::string& pointer, std::string_view what,
                                            bool allowComponentKey) {
  const std::string whatText(what);
  bool ok = true;
  for (const auto& [key, v] : value.items()) {
    if (Contains(ReferenceKeys(allowComponentKey), key)) continue;
    ok = false;
    std::string hint = DidYouMean(key, ReferenceKeys(allowComponentKey));
    if (hint.empty()) hint = " (a reference takes " + JoinNames(ReferenceKeys(allowComponentKey)) + ")";
    Error(pointer + "/" + PointerToken(key), whatText + ": unknown key '" + Printable(key) + "' in a reference" + hint);
  }
  // Unlike an unknown key in a node, one in a reference refuses the whole reference, so a misspelt
  // key cannot make it point at something else.
  if (!ok) return nullptr;
  auto ref = value.find("ref");
  auto tpl = value.find("template");
  if (ref == value.end() && tpl == value.end()) {
    Error(pointer, whatText + ": a reference names {\"ref\": \"path/to/object\"} or {\"template\": \"Name\"}");
    return nullptr;
  }
  // Checked before the template branch because that branch, too, reads "ref" as a string.
  if (ref != value.end() && !ref->is_string()) {
    Error(pointer + "/ref", whatText + ": ref: expected a path like \"Player/Weapon\", got " + DescribeJson(*ref));
    return nullptr;
  }
  if (tpl != value.end()) {
    if (!tpl->is_string()) {
      Error(pointer + "/template", whatText + ": template: expected a template name, got " + DescribeJson(*tpl));
      return nullptr;
    }
    GameObject* root = session_.RequireTemplate(tpl->get<std::string>(), doc_, pointer + "/template", false);
    if (root == nullptr || ref == value.end()) return root;
    return ResolvePath(*root, false, ref->get<std::string>(), pointer + "/ref", what);
  }
  // In a scene the path starts at the scene's root; in a template it starts at the template's
  // root, where "." is allowed.
  return ResolvePath(scopeRoot_, isScene_, ref->get<std::string>(), pointer + "/ref", what);
}

// ---- pass 2: settings ---------------------------------------------------------------

namespace {

// A component's own check reports at places below its settings in this builder's file.
// A copy of a template's component was checked with its template: here only the problems with
// fields this file gives it are its own.
class SettingsProblems final : public ContentProblems {
 public:
  // Keeps references to the pointer and settings of one queued entry, so it must not outlive that
  // entry in pending_; FillSettings makes one for each check.
  SettingsProblems(FieldFiller& fields, const std::string& pointer, std::string_view className, const Json& settings,
                   bool copied)
      : fields_(fields), pointer_(pointer), className_(className), settings_(settings), copied_(copied) {}
  void Report(std::string_view place, std::string reason) override {
    // The first part of the place is the field: "stops/2/collider" is kept for a copy only if this
    // file's settings contain "stops". An empty place, a problem with the settings as a whole, is
    // normally dropped for copies by the same test.
    if (copied_ && !settings_.contains(std::string(place.substr(0, place.find('/'))))) return;
    std::string at = pointer_;
    size_t begin = 0;
    // Escapes each part by itself so that the slashes between them remain separators: place
    // "stops/2" adds "/stops/2" to the pointer.
    while (begin < place.size()) {
      size_t end = place.find('/', begin);
      if (end == std::string_view::npos) end = place.size();
      at += "/" + PointerToken(place.substr(begin, end - begin));
      begin = end + 1;
    }
    // A field whose value was refused, or names a template that did not build, was reported
    // already: one mistake, one report. The settings as a whole are still checked.
    if (!place.empty() && fields_.FailedAtOrInside(at)) return;
    fields_.Error(at, std::string(className_) + ": " + reason);
  }

 private:
  FieldFiller& fields_;
  const std::string& pointer_;
  std::string_view className_;
  const Json& settings_;
  bool copied_;
};

}  // namespace

// Fills every queued component before checking any. Entries are filled in the order they were
// queued, so where an instance's "components" and an override set the same field, the override's
// value stays.
void ObjectBuilder::FillSettings() {
  std::vector<bool> copied(pending_.size());
  for (size_t i = 0; i < pending_.size(); ++i) {
    const PendingSettings& p = pending_[i];
    fields_.FillFields(p.type->fields, p.type->fieldOwner(*p.component), *p.settings, p.pointer, p.type->name, "enabled");
    // Must be read before SetContentPlace below, which gives the component a place of its own. A
    // place that is already there came with the template's copy, or from an earlier entry for the
    // same component.
    copied[i] = p.component->contentPlace() != nullptr;
    // Problems found in play name the latest place that gave settings (an instance's over its
    // template's); switching a copy on or off alone leaves them with the template.
    const bool givesFields = p.settings->size() > (p.settings->contains("enabled") ? 1u : 0u);
    // {"enabled": false} has size 1, which is not above 1, so a copy keeps the template's place;
    // with "speed" added the size is 2 and this file becomes the place. A component that is not a
    // copy gets a place even from {}.
    if (givesFields || !copied[i]) {
      p.component->SetContentPlace(std::make_shared<const ContentPlace>(ContentPlace{doc_->file, p.pointer}));
    }
  }
  // Checks last: a class may look at the other components of its object (a stop at its collider).
  for (size_t i = 0; i < pending_.size(); ++i) {
    const PendingSettings& p = pending_[i];
    if (p.type->checkContent == nullptr) continue;
    SettingsProblems problems(fields_, p.pointer, p.type->name, *p.settings, copied[i]);
    p.type->checkContent(*p.component, problems);
  }
  pending_.clear();
}

void ObjectBuilder::FillObjectRef(const Json& value, const std::string& pointer, std::string_view what,
                                  Ref<GameObject>& field) {
  if (GameObject* target = ReferencedObject(value, pointer, what, false)) {
    field = target;
  } else {
    fields_.MarkFailed(pointer);
  }
}

void ObjectBuilder::FillComponentRef(const Json& value, const std::string& pointer, std::string_view what,
                                     const TypeDesc& type, void* field) {
  GameObject* target = ReferencedObject(value, pointer, what, true);
  if (target == nullptr || session_.IsBroken(*target)) {
    fields_.MarkFailed(pointer);
    return;
  }
  const std::string whatText(what);
  if (auto it = value.find("component"); it != value.end()) {
    std::optional<ComponentKey> key;
    if (it->is_string()) key = ParseComponentKey(it->get_ref<const std::string&>());
    if (!key) {
      Error(pointer + "/component", whatText + ": component: expected a class name (or Class#2), got " + DescribeJson(*it));
      return;
    }
    // The key selects by exact class name; whether that class suits the field is left to
    // setComponent. "BoxCollider#3" on an object with two is reported as "only 2 BoxCollider".
    Component* c = NthOfClass(*target, key->className, key->ordinal);
    if (c == nullptr) {
      int count = CountOfClass(*target, key->className);
      Error(pointer + "/component", whatText + ": '" + target->name + "' has " +
                                        (count == 0 ? "no " : "only " + std::to_string(count) + " ") + key->className);
      return;
    }
    if (!type.setComponent(field, c)) {
      Error(pointer + "/component", whatText + ": " + key->className + " is not a " + type.name);
    }
    return;
  }
  // With no "component" key, the first component in the object's order that the field's type
  // accepts is taken, even if several would fit.
  for (const auto& c : target->components()) {
    if (type.setComponent(field, c.get())) return;
  }
  Error(pointer, whatText + ": '" + target->name + "' has no " + type.name + " component");
}

// The asset's kind is the name of the field's type. The document and pointer go along so that the
// session can report a failure at the field that named the asset.
std::shared_ptr<const void> ObjectBuilder::FindAsset(const TypeDesc& type, const std::string& name,
                                                     const std::string& pointer, std::string_view what) {
  return session_.RequireAsset(type.name, name, doc_, pointer, std::string(what));
}

}  // namespace qd::content_detail
