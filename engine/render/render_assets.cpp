/*
 * Looks up and adds render assets by name, with a fixed set of built-ins behind the shared store.
 * Lookups of meshes and materials ask the store first and then fall back on the built-ins;
 * textures have no fallback. Registration copies the same built-in pointers into the store, so
 * both routes give the same object until a name is replaced.
 */
#include "engine/render/render_assets.h"

#include <map>

#include "engine/core/assets.h"

namespace qd {
namespace {

// Each name here must also be a key filled in by the Builtins constructor: RegisterRenderAssets
// dereferences the lookup without checking it.
constexpr const char* kBuiltinMeshes[] = {"box", "sphere", "capsule", "cylinder", "plane", "quad"};

// The coarse mesh has to be named and attached before the final move, because the mesh is const
// from then on.
std::shared_ptr<const Mesh> WithCoarse(Mesh mesh, Mesh coarse) {
  coarse.name = mesh.name + " (coarse)";
  mesh.coarse = std::make_shared<const Mesh>(std::move(coarse));
  return std::make_shared<const Mesh>(std::move(mesh));
}

struct Builtins {
  std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> meshes;
  std::shared_ptr<const Material> defaultMaterial;

  Builtins() {
    meshes["box"] = std::make_shared<const Mesh>(primitives::Box());
    meshes["sphere"] = WithCoarse(primitives::Sphere(), primitives::Sphere(10, 6));
    meshes["capsule"] = WithCoarse(primitives::Capsule(), primitives::Capsule(10, 3));
    meshes["cylinder"] = WithCoarse(primitives::Cylinder(), primitives::Cylinder(10));
    meshes["plane"] = std::make_shared<const Mesh>(primitives::Plane());
    meshes["quad"] = std::make_shared<const Mesh>(primitives::Quad());
    auto m = std::make_shared<Material>();
    m->name = "Default";
    defaultMaterial = m;
  }
};

// Built on the first call, so a lookup works however early it comes.
const Builtins& GetBuiltins() {
  static const Builtins builtins;
  return builtins;
}

}  // namespace

namespace RenderAssets {

void AddMesh(std::string_view name, std::shared_ptr<const Mesh> mesh) { Assets::Add(Mesh::kAssetKind, name, std::move(mesh)); }
void AddMaterial(std::string_view name, std::shared_ptr<const Material> material) {
  Assets::Add(Material::kAssetKind, name, std::move(material));
}
void AddTexture(std::string_view name, std::shared_ptr<const Texture> texture) {
  Assets::Add(Texture::kAssetKind, name, std::move(texture));
}

std::shared_ptr<const Mesh> FindMesh(std::string_view name) {
  // The store goes first, so a mesh added as "box" hides the built-in one.
  if (auto m = Assets::Get<Mesh>(name)) return m;
  const auto& b = GetBuiltins().meshes;
  auto it = b.find(name);
  return it != b.end() ? it->second : nullptr;
}

std::shared_ptr<const Material> FindMaterial(std::string_view name) {
  if (auto m = Assets::Get<Material>(name)) return m;
  return name == "Default" ? GetBuiltins().defaultMaterial : nullptr;
}

std::shared_ptr<const Texture> FindTexture(std::string_view name) { return Assets::Get<Texture>(name); }

}  // namespace RenderAssets

void RegisterRenderAssets() {
  for (const char* name : kBuiltinMeshes) Assets::Add(Mesh::kAssetKind, name, GetBuiltins().meshes.find(name)->second);
  Assets::Add(Material::kAssetKind, "Default", GetBuiltins().defaultMaterial);
  Assets::RegisterKind<Material, Material>([](const Material& desc, AssetContext& ctx) -> std::shared_ptr<const Material> {
    auto material = std::make_shared<Material>(desc);
    // A name given in the file wins; the asset's name fills in while the copy is still writable.
    if (material->name.empty()) material->name = std::string(ctx.assetName());
    return material;
  });
}

}  // namespace qd
