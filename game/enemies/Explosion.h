#pragma once
// The prototype blast: pushes every body within 15 units, shows a random damage text over
// each and spawns `explosionEffect` for 2 seconds.
#include "engine/core/component.h"

namespace qd {

class Explosion final : public Component {
  QD_COMPONENT(Explosion)

 public:
  Ref<GameObject> explosionEffect;  // template of the blast effect

  static void DescribeFields(FieldList<Explosion>& f);

  void Boom();

 private:
  void StartExplosion();
};

}  // namespace qd
