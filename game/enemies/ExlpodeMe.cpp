#include "game/enemies/ExlpodeMe.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/EnemyScript.h"
#include "game/player/PlayerCtrl.h"

namespace qd {

namespace {

constexpr float kSmokeLifeSec = 3;

// Blasts under way on the call stack: a blast shoots enemy parts, and a shot bomb piece
// can set off another bomb from inside it.
int blastsRunning = 0;

struct BlastScope {
  BlastScope() { ++blastsRunning; }
  ~BlastScope() { --blastsRunning; }
  BlastScope(const BlastScope&) = delete;
  BlastScope& operator=(const BlastScope&) = delete;
};

}  // namespace

void ExlpodeMe::DescribeFields(FieldList<ExlpodeMe>& f) {
  f.Add("minForce", &ExlpodeMe::minForce)
      .Add("maxForce", &ExlpodeMe::maxForce)
      .Add("radius", &ExlpodeMe::radius)
      .Add("upForce", &ExlpodeMe::upForce)
      .Add("layerCheck", &ExlpodeMe::layerCheck)
      .Add("particle", &ExlpodeMe::particle)
      .Add("smokeParticle", &ExlpodeMe::smokeParticle)
      .Add("maxSmokeParticles", &ExlpodeMe::maxSmokeParticles);
}

void ExlpodeMe::OnEnable() { PlayerCtrl::OnPlayerReseted.Add<&ExlpodeMe::ResetBomb>(this); }

void ExlpodeMe::OnDisable() { PlayerCtrl::OnPlayerReseted.Remove<&ExlpodeMe::ResetBomb>(this); }

void ExlpodeMe::Start() {
  for (Rigidbody* rb : GetComponentsInChildren<Rigidbody>()) allRigidbodies_.emplace_back(rb);
  explodePos_ = transform().position();
}

void ExlpodeMe::Explode() {
  // Blown once, a bomb stays out of every blast until it is reset: its own pieces and
  // those of a chained bomb would otherwise set it off again and again.
  if (bombHasExploded_ && blastsRunning > 0) return;
  BlastScope blast;

  Log::Info("EXLPODE BOMB");
  bombHasExploded_ = true;
  const float force = Random::Range(minForce, maxForce);
  if (GameObject* effect = particle.Get()) effect->SetActive(true);

  const bool firstBlast = startPositions_.empty();
  int smokePuffs = 0;
  for (const Ref<Rigidbody>& ref : allRigidbodies_) {
    Rigidbody* piece = ref.Get();
    if (piece == nullptr) continue;
    if (firstBlast) {
      startPositions_.push_back(piece->transform().position());
      startRotation_.push_back(piece->transform().rotation());
    }
    piece->SetKinematic(false);
    piece->AddExplosionForce(force, explodePos_, radius, upForce, ForceMode::Force);
    const GameObject* smoke = smokeParticle.Get();
    if (smoke != nullptr && smokePuffs < maxSmokeParticles && Random::Range(1, 3) == 1) {
      GameObject& puff = world().Instantiate(*smoke, &piece->transform());
      world().Destroy(puff, kSmokeLifeSec);
      ++smokePuffs;
    }
  }

  const int found = Physics::OverlapSphereNonAlloc(explodePos_, radius, overlapColl_, layerCheck);
  for (int i = 0; i < found; ++i) {
    Rigidbody* body = overlapColl_[static_cast<size_t>(i)]->gameObject().GetComponent<Rigidbody>();
    if (body == nullptr) continue;
    EnemyScript* enemy = body->GetComponentInParent<EnemyScript>();
    if (enemy != nullptr && !enemy->aimed) enemy->ShootMe(body->transform());
    body->SetKinematic(false);
    body->AddExplosionForce(force, explodePos_, radius, upForce, ForceMode::Impulse);
  }
}

void ExlpodeMe::ResetBomb() {
  if (!bombHasExploded_) return;
  for (size_t i = 0; i < allRigidbodies_.size() && i < startPositions_.size(); ++i) {
    Rigidbody* piece = allRigidbodies_[i].Get();
    if (piece == nullptr) continue;
    piece->SetKinematic(true);
    piece->SetPosition(startPositions_[i]);
    piece->SetRotation(startRotation_[i]);
  }
  bombHasExploded_ = false;
  if (GameObject* effect = particle.Get()) effect->SetActive(false);
}

}  // namespace qd
