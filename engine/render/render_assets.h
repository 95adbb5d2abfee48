#pragma once
// Render assets by name, kept in the engine's asset store (engine/core/assets.h) where the
// content loader finds them. The built-in meshes ("box", "sphere", "capsule", "cylinder",
// "plane", "quad") and the material "Default" (white, lit) can always be found, also
// before RegisterRenderAssets() has put them into the store and after a store Clear().
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace qd::RenderAssets {

// Adding under a name that is taken replaces the earlier asset (renderers that hold it
// keep drawing it).
void AddMesh(std::string_view name, std::shared_ptr<const Mesh> mesh);
void AddMaterial(std::string_view name, std::shared_ptr<const Material> material);
void AddTexture(std::string_view name, std::shared_ptr<const Texture> texture);

// Null when there is none of that name.
[[nodiscard]] std::shared_ptr<const Mesh> FindMesh(std::string_view name);
[[nodiscard]] std::shared_ptr<const Material> FindMaterial(std::string_view name);
[[nodiscard]] std::shared_ptr<const Texture> FindTexture(std::string_view name);

}  // namespace qd::RenderAssets

namespace qd {
// Puts the built-ins into the asset store and registers the "material" kind, so content
// files can describe materials (content/materials/<name>.json or content/materials.json,
// with the fields of Material; the name defaults to the asset's name).
void RegisterRenderAssets();
}  // namespace qd
