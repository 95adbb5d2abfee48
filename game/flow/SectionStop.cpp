/*
 * Turns the player's entry into a trigger volume into the start of a fight, by marking the section
 * active, making it current and raising OnEnteredSection.
 */
#include "game/flow/SectionStop.h"

#include <vector>

#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/flow/GameMgr.h"
#include "game/flow/SectionData.h"

namespace qd {

void SectionStop::CheckContent(const SectionStop& self, ContentProblems& problems) {
  std::vector<Collider*> colliders;
  self.gameObject().GetComponents<Collider>(colliders);
  for (const Collider* c : colliders) {
    if (c->isTrigger) return;
  }
  problems.Report("", "'" + self.gameObject().name + "' has no trigger collider (isTrigger: true) for the player to "
                      "run into, so the runner would never stop in its section");
}

// Only the direct parent is searched, so the stop must sit immediately below the section root.
void SectionStop::Start() {
  Transform* root = transform().parent();
  mySectionData = root != nullptr ? root->GetComponent<SectionData>() : nullptr;
}

void SectionStop::OnTriggerEnter(Collider& other) {
  SectionData* section = mySectionData.Get();
  if (section == nullptr || !other.CompareTag("Player") || section->NumOfEnemies <= 0) return;
  section->SectionActive = true;
  // Set before the event is raised, so its handlers already find this section as the current one.
  GameMgr::CurrentSectionData = section;
  OnEnteredSection.Raise();
}

}  // namespace qd
