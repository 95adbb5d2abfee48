#include "game/effects/CombineChildMesh.h"

#include <cstddef>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/mesh.h"
#include "game/effects/SetColor.h"

namespace qd {

void CombineChildMesh::DescribeFields(FieldList<CombineChildMesh>& f) {
  f.Add("meshFilters", &CombineChildMesh::meshFilters);
  f.Method("CombineMultiMeshFrags", &CombineChildMesh::CombineMultiMeshFrags);
}

void CombineChildMesh::Start() { CollectMeshFilters(); }

int CombineChildMesh::Contains(const std::vector<std::shared_ptr<const Material>>& l, std::string_view n) {
  for (std::size_t i = 0; i < l.size(); ++i) {
    if (l[i] != nullptr && l[i]->name == n) return static_cast<int>(i);
  }
  return -1;
}

bool CombineChildMesh::IsInsideOwnCombined(const GameObject& object) const {
  for (const GameObject* o = &object; o != nullptr; o = o->parentObject()) {
    for (const Ref<GameObject>& made : combined_) {
      if (made.Get() == o) return true;
    }
  }
  return false;
}

void CombineChildMesh::CollectMeshFilters() {
  // A combine that ran before start already hangs its result below this object; taking
  // that in as a piece would merge the geometry a second time.
  std::vector<MeshFilter*> found;
  gameObject().GetComponentsInChildren<MeshFilter>(found, true);
  meshFilters.clear();
  for (MeshFilter* filter : found) {
    if (!IsInsideOwnCombined(filter->gameObject())) meshFilters.emplace_back(filter);
  }
}

void CombineChildMesh::CombineMultiMeshFrags() {
  GameObject& made = world().CreateObject("CombinedMultiMesh");
  combined_.emplace_back(made);
  MeshFilter& madeFilter = made.AddComponent<MeshFilter>();
  MeshRenderer& madeRenderer = made.AddComponent<MeshRenderer>();
  SetColor& madeColor = made.AddComponent<SetColor>();  // wakes now; no material yet, so it applies nothing

  if (meshFilters.empty()) CollectMeshFilters();

  std::vector<std::shared_ptr<const Material>> materials;  // distinct by name, first met first
  std::vector<std::vector<CombineInstance>> groups;          // the parts drawn with each
  bool colourFound = false;
  std::vector<MeshFilter*> inner;
  for (const Ref<MeshFilter>& ref : meshFilters) {
    MeshFilter* f = ref.Get();
    if (f == nullptr) continue;  // destroyed since it was collected
    GameObject& fObject = f->gameObject();
    if (!colourFound) {
      if (const SetColor* source = fObject.GetComponentInChildren<SetColor>(false)) {
        madeColor.Color1 = source->Color1;
        madeColor.Color2 = source->Color2;
        colourFound = true;
      }
    }
    inner.clear();
    fObject.GetComponentsInChildren<MeshFilter>(inner, false);
    for (MeshFilter* g : inner) {
      if (MeshRenderer* fRenderer = fObject.GetComponent<MeshRenderer>()) fRenderer->SetEnabled(false);
      const MeshRenderer* r = g->GetComponent<MeshRenderer>();
      if (r == nullptr || g->mesh == nullptr) continue;
      const Mat4& localToWorld = r->transform().localToWorldMatrix();
      for (int s = 0; s < g->mesh->subMeshCount(); ++s) {
        if (static_cast<std::size_t>(s) >= r->materials.size()) break;
        const std::shared_ptr<const Material>& material = r->materials[static_cast<std::size_t>(s)];
        if (material == nullptr) continue;
        int index = Contains(materials, material->name);
        if (index < 0) {
          index = static_cast<int>(materials.size());
          materials.push_back(material);
          groups.emplace_back();
        }
        groups[static_cast<std::size_t>(index)].push_back(CombineInstance{g->mesh.get(), s, localToWorld});
      }
    }
  }

  // One mesh per material, its parts placed in the world and merged into one sub-mesh;
  // then those meshes as the sub-meshes of the combined one, in material order.
  std::vector<Mesh> perMaterial(groups.size());
  std::vector<CombineInstance> pieces;
  pieces.reserve(groups.size());
  for (std::size_t k = 0; k < groups.size(); ++k) {
    perMaterial[k].CombineMeshes(groups[k], true, true);
    pieces.push_back(CombineInstance{&perMaterial[k], 0, Mat4(1.0f)});
  }
  auto combinedMesh = std::make_shared<Mesh>("CombinedMultiMesh");
  combinedMesh->CombineMeshes(pieces, false, false);
  madeFilter.mesh = std::move(combinedMesh);
  perMaterial.clear();

  madeRenderer.materials = std::move(materials);
  if (colourFound) madeColor.ChangeColors(madeColor.Color1, madeColor.Color2);
  madeRenderer.SetShadowCastingMode(ShadowCastingMode::Off);
  made.transform().SetParent(&transform(), true);
}

}  // namespace qd
