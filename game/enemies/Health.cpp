/*
 * Counts hit points down from maxHealth, which Start copies, until Die ends the object.
 */
#include "game/enemies/Health.h"

#include "game/enemies/Explosion.h"

namespace qd {

void Health::DescribeFields(FieldList<Health>& f) { f.Add("maxHealth", &Health::maxHealth).Limit(0, 1e9); }

void Health::Start() {
  explosion_ = GetComponent<Explosion>();
  currentHealth = maxHealth;
}

void Health::IncreaseHealth(float value) { currentHealth += value; }

void Health::DecreaseHealth(float value) {
  currentHealth -= value;
  if (currentHealth <= 0) Die();
}

void Health::Die() {
  // Boom returns before the object is deactivated; without an Explosion beside it, only the
  // deactivation happens.
  if (Explosion* blast = explosion_.Get()) blast->Boom();
  gameObject().SetActive(false);
}

}  // namespace qd
