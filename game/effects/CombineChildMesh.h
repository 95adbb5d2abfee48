#pragma once
// Merges the meshes below its object into one child object, "CombinedMultiMesh", that
// draws them all with a single renderer: one sub-mesh per distinct material (materials
// with equal names count as one, the first met is used), geometry baked in world
// coordinates of the moment, shadow casting off. The pieces stay in the scene with their
// renderers disabled. The new object's own SetColor takes Color1 and Color2 of the first
// SetColor met among the pieces, so the combined mesh keeps their colours.
//
// Nothing in the game starts a combine; the scene can, by calling the method by name.
//
// Which pieces enter: every collected filter F whose object is active brings the mesh
// filters on F's object and its active descendants, and for each of them disables the
// renderer of F's object. With mesh filters only on leaves each mesh enters once; a filter
// on the combining object itself, or with filters below it, makes the meshes below it
// enter once for every collected filter at or above them.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace qd {

class CombineChildMesh final : public Component {
  QD_COMPONENT(CombineChildMesh)

 public:
  // Replaced at start by every mesh filter on this object and below it, inactive ones
  // included, depth first (the combined objects this component made are left out).
  std::vector<Ref<MeshFilter>> meshFilters;

  static void DescribeFields(FieldList<CombineChildMesh>& f);

  void Start() override;

  // Builds another combined object under this one (collecting the filters first when the
  // list is empty). Pieces without a mesh, a renderer or a material for a sub-mesh leave
  // that part out. Without any SetColor among the pieces the materials' own colours show.
  void CombineMultiMeshFrags();
  // Index of the first material in `l` named `n`, or -1.
  [[nodiscard]] static int Contains(const std::vector<std::shared_ptr<const Material>>& l, std::string_view n);

 private:
  void CollectMeshFilters();
  [[nodiscard]] bool IsInsideOwnCombined(const GameObject& object) const;

  std::vector<Ref<GameObject>> combined_;  // objects made by CombineMultiMeshFrags
};

}  // namespace qd
