#pragma once
// The trigger volume across the course at which the running player stops: when the
// player's collider (tagged "Player") enters it while the section still has enemies, the
// section becomes the current one and OnEnteredSection is raised. A cleared section lets
// the player run through.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/core/GameEvents.h"

namespace qd {

class SectionData;

class SectionStop final : public Component, public SectionEvents {
  QD_COMPONENT(SectionStop)

 public:
  // Raises OnEnteredSection (SectionEvents, game/core/GameEvents.h).

  // At load: a trigger collider on the same object, which the player runs into.
  static void CheckContent(const SectionStop& self, ContentProblems& problems);

  void Start() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  Ref<SectionData> mySectionData;  // the section root's, taken at start
};

}  // namespace qd
