#pragma once
// Named render assets: meshes, materials and textures, for content files and code that
// refer to them by name. The built-in meshes ("box", "sphere", "capsule", "cylinder",
// "plane", "quad") and the material "Default" (white, lit) are always there.
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace qd::RenderAssets {

// Adding under a name that is taken replaces the earlier asset (renderers that hold it
// keep drawing it).
void AddMesh(std::string name, std::shared_ptr<const Mesh> mesh);
void AddMaterial(std::string name, std::shared_ptr<const Material> material);
void AddTexture(std::string name, std::shared_ptr<const Texture> texture);

// Null when there is none of that name.
[[nodiscard]] std::shared_ptr<const Mesh> FindMesh(std::string_view name);
[[nodiscard]] std::shared_ptr<const Material> FindMaterial(std::string_view name);
[[nodiscard]] std::shared_ptr<const Texture> FindTexture(std::string_view name);
// By asset kind ("mesh", "material", "texture"), for loaders that fill asset fields.
[[nodiscard]] std::shared_ptr<const void> Find(std::string_view kind, std::string_view name);

// Forgets every asset added by name (the built-ins stay).
void Clear();

}  // namespace qd::RenderAssets
