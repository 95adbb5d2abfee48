#pragma once
// An enemy's shot at the player, as the player sees and hears it: on the enemy's muzzle
// object, which the enemy shows while it fires. When the muzzle comes on, the shot sounds
// and a short tracer flies from the muzzle to the player's chest; the tracer goes after
// `tracerSec` (or with the muzzle).
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace qd {

class LineRenderer;
class PlayerBody;

class EnemyGunfire final : public Component {
  QD_COMPONENT(EnemyGunfire)

 public:
  Ref<LineRenderer> tracer;  // two world-space points
  float tracerSec = 0.12f;   // seconds of scaled time the tracer shows
  float chestHeight = 1.3f;  // where on the player the tracer ends, above the player's feet

  static void DescribeFields(FieldList<EnemyGunfire>& f);

  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine HideTracerLater();

  Ref<PlayerBody> player_;  // where the tracer ends: found at the first shot
};

}  // namespace qd
