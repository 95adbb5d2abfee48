#include "engine/render/render_assets.h"

#include <map>

namespace qd::RenderAssets {
namespace {

template <class A>
using Table = std::map<std::string, std::shared_ptr<const A>, std::less<>>;

struct Registry {
  Table<Mesh> meshes;
  Table<Material> materials;
  Table<Texture> textures;
  Table<Mesh> builtinMeshes;
  std::shared_ptr<const Material> defaultMaterial;

  Registry() {
    builtinMeshes["box"] = std::make_shared<const Mesh>(primitives::Box());
    builtinMeshes["sphere"] = std::make_shared<const Mesh>(primitives::Sphere());
    builtinMeshes["capsule"] = std::make_shared<const Mesh>(primitives::Capsule());
    builtinMeshes["cylinder"] = std::make_shared<const Mesh>(primitives::Cylinder());
    builtinMeshes["plane"] = std::make_shared<const Mesh>(primitives::Plane());
    builtinMeshes["quad"] = std::make_shared<const Mesh>(primitives::Quad());
    auto m = std::make_shared<Material>();
    m->name = "Default";
    defaultMaterial = m;
  }
};

Registry& Get() {
  static Registry registry;
  return registry;
}

template <class A>
std::shared_ptr<const A> Lookup(const Table<A>& table, std::string_view name) {
  auto it = table.find(name);
  return it != table.end() ? it->second : nullptr;
}

}  // namespace

void AddMesh(std::string name, std::shared_ptr<const Mesh> mesh) { Get().meshes[std::move(name)] = std::move(mesh); }
void AddMaterial(std::string name, std::shared_ptr<const Material> material) {
  Get().materials[std::move(name)] = std::move(material);
}
void AddTexture(std::string name, std::shared_ptr<const Texture> texture) {
  Get().textures[std::move(name)] = std::move(texture);
}

std::shared_ptr<const Mesh> FindMesh(std::string_view name) {
  if (auto m = Lookup(Get().meshes, name)) return m;
  return Lookup(Get().builtinMeshes, name);
}

std::shared_ptr<const Material> FindMaterial(std::string_view name) {
  if (auto m = Lookup(Get().materials, name)) return m;
  return name == "Default" ? Get().defaultMaterial : nullptr;
}

std::shared_ptr<const Texture> FindTexture(std::string_view name) { return Lookup(Get().textures, name); }

std::shared_ptr<const void> Find(std::string_view kind, std::string_view name) {
  if (kind == Mesh::kAssetKind) return FindMesh(name);
  if (kind == Material::kAssetKind) return FindMaterial(name);
  if (kind == Texture::kAssetKind) return FindTexture(name);
  return nullptr;
}

void Clear() {
  Get().meshes.clear();
  Get().materials.clear();
  Get().textures.clear();
}

}  // namespace qd::RenderAssets
