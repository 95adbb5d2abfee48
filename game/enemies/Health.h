#pragma once
// Hit points for the prototype click-to-fire weapon: spent, they set off the Explosion
// of the same object and deactivate it.
#include "engine/core/component.h"

namespace qd {

class Explosion;

class Health final : public Component {
  QD_COMPONENT(Health)

 public:
  float maxHealth = 0;
  float currentHealth = 0;  // maxHealth at start

  static void DescribeFields(FieldList<Health>& f);

  void IncreaseHealth(float value);  // no upper bound
  void DecreaseHealth(float value);  // dies at zero or below
  void Die();

  void Start() override;

 private:
  Ref<Explosion> explosion_;
};

}  // namespace qd
