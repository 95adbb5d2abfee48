#pragma once
// A mesh on a scene object (MeshFilter) and its drawing (MeshRenderer): sub-mesh i is
// drawn with material slot i, placed by the object's transform. Without any material every
// sub-mesh draws with "Default"; sub-meshes beyond the last material are not drawn.
// Renderers sharing a mesh and a material are drawn together in one instanced call, each
// with its own block colours.
#include <memory>

#include "engine/core/component.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace qd {

class MeshFilter final : public Component {
  QD_COMPONENT(MeshFilter)

 public:
  std::shared_ptr<const Mesh> mesh;  // shared with every other filter that names it

  static void DescribeFields(FieldList<MeshFilter>& f) { f.Add("mesh", &MeshFilter::mesh); }
};

class MeshRenderer final : public Renderer {
  QD_COMPONENT(MeshRenderer)

 public:
  static void DescribeFields(FieldList<MeshRenderer>& f) { f.AddBase<Renderer>(); }

  // The mesh drawn: that of the MeshFilter on the same object, or null.
  [[nodiscard]] const Mesh* mesh() const;
  // World-space box around the drawn mesh (empty at the object's position without one).
  [[nodiscard]] Bounds bounds() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  mutable Ref<MeshFilter> filter_;
  int renderSlot_ = -1;
};

}  // namespace qd
