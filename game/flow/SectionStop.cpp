#include "game/flow/SectionStop.h"

#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/flow/GameMgr.h"
#include "game/flow/SectionData.h"

namespace qd {

void SectionStop::Start() {
  Transform* root = transform().parent();
  mySectionData = root != nullptr ? root->GetComponent<SectionData>() : nullptr;
}

void SectionStop::OnTriggerEnter(Collider& other) {
  SectionData* section = mySectionData.Get();
  if (section == nullptr || !other.CompareTag("Player") || section->NumOfEnemies <= 0) return;
  section->SectionActive = true;
  GameMgr::CurrentSectionData = section;
  OnEnteredSection.Raise();
}

}  // namespace qd
