#pragma once
// A section of the course as the folders below the level know it: an enemy finds it on its
// section's root (GetComponent<CourseSection>()) for the boss's lives, and asks whether the
// player stopped there before it fires back; the stop's sound asks which section it is.
// The level's SectionData is the one kind there is, and the level alone says where the
// player stopped.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qd {

class CourseSection : public Component {
 public:
  // The lives of the boss standing in it (the boss section is the one tagged "BossSection").
  [[nodiscard]] virtual int bossLives() const = 0;

  // The section in which the player last stopped, or null.
  [[nodiscard]] static CourseSection* Stopped() { return stopped_.Get(); }

 protected:
  static inline Ref<CourseSection> stopped_;
};

}  // namespace qd
