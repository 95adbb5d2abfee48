/*
 * Boom runs one blast from start to end within the call: it gathers the colliders around the
 * object, starts the sound and the optional effect, then gives each collider's body a text and a
 * push. The damage number is only sent out for display; no health is changed here.
 */
#include "game/enemies/Explosion.h"

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/audio/GameSound.h"
#include "game/core/GameEvents.h"

namespace qd {

namespace {

constexpr float kReachRadius = 15;  // units: colliders found by the blast
// Wider than the reach, so a body found near the 15-unit edge still lies inside the fall-off.
constexpr float kPushRadius = 25;   // units: fall-off of the push
// Multiplied by the body's mass: mass 2 gets 40 and mass 5 gets 100, the same change of speed for
// both.
constexpr float kPushPerMass = 20;
constexpr float kPushUpwards = 10;
constexpr float kEffectLifeSec = 2;
constexpr int kDamageTextType = 1;
constexpr int kMinDamage = 100;
constexpr int kMaxDamage = 4999;

}  // namespace

void Explosion::DescribeFields(FieldList<Explosion>& f) { f.Add("explosionEffect", &Explosion::explosionEffect); }

void Explosion::Boom() { StartExplosion(); }

void Explosion::StartExplosion() {
  const Vec3 centre = transform().position();
  const std::vector<Collider*> found = Physics::OverlapSphere(centre, kReachRadius);
  PlayGameSound(GameSound::kBlast, centre);
  if (const GameObject* effectTemplate = explosionEffect.Get()) {
    GameObject& effect = world().Instantiate(*effectTemplate);
    effect.transform().SetPosition(centre);
    world().Destroy(effect, kEffectLifeSec);
  }
  for (Collider* collider : found) {
    Rigidbody* body = collider->gameObject().GetComponent<Rigidbody>();
    if (body == nullptr) continue;
    // The integer draw leaves out its upper bound, so the + 1 lets 4999 come up.
    const int damage = Random::Range(kMinDamage, kMaxDamage + 1);
    FloatingTextEvents::OnTextAsked.Raise(kDamageTextType, body->transform().position(), std::to_string(damage));
    body->AddExplosionForce(kPushPerMass * body->mass, centre, kPushRadius, kPushUpwards, ForceMode::Impulse);
  }
}

}  // namespace qd
