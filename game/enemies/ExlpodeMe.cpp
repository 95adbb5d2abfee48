#include "game/enemies/ExlpodeMe.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scratch.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "game/audio/GameSound.h"
#include "game/enemies/EnemyScript.h"
#include "game/core/GameEvents.h"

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
      .Limit(0, 100000)
      .Add("maxForce", &ExlpodeMe::maxForce)
      .Limit(0, 100000)
      .Add("radius", &ExlpodeMe::radius)
      .Limit(0, 100)
      .Add("upForce", &ExlpodeMe::upForce)
      .Limit(-1000, 1000)
      .Add("layerCheck", &ExlpodeMe::layerCheck)
      .Add("particle", &ExlpodeMe::particle)
      .Add("smokeParticle", &ExlpodeMe::smokeParticle)
      .Add("maxSmokeParticles", &ExlpodeMe::maxSmokeParticles)
      .Limit(0, 100);
}

void ExlpodeMe::OnEnable() { PlayerEvents::OnPlayerReseted.Add<&ExlpodeMe::ResetBomb>(this); }

void ExlpodeMe::OnDisable() { PlayerEvents::OnPlayerReseted.Remove<&ExlpodeMe::ResetBomb>(this); }

void ExlpodeMe::Awake() {
  // When the course is laid (its sections are active then), not when a section shows.
  FindPieces();
  startPositions_.reserve(allRigidbodies_.size());
  startRotation_.reserve(allRigidbodies_.size());
  // The blast and its smoke are ready before the bomb is shown: a blast in play then
  // shows hidden objects instead of making new ones.
  if (GameObject* effect = particle.Get()) {
    Scratch<ParticleSystem*> systems;
    effect->GetComponentsInChildren(*systems, true);
    for (ParticleSystem* system : *systems) system->ReserveParticles();
  }
  const GameObject* smoke = smokeParticle.Get();
  if (smoke == nullptr) return;
  const auto puffs = static_cast<size_t>(std::max(maxSmokeParticles, 0));
  smokePuffs_.reserve(puffs);
  for (const Ref<Rigidbody>& piece : allRigidbodies_) {
    piece->transform().ReserveChildren(piece->transform().children().size() + puffs);
  }
  while (smokePuffs_.size() < puffs) {
    GameObject& puff = world().Instantiate(*smoke, &transform());
    puff.SetActive(false);
    smokePuffs_.emplace_back(&puff);
  }
}

void ExlpodeMe::FindPieces() {
  allRigidbodies_.clear();
  Scratch<Rigidbody*> pieces;
  gameObject().GetComponentsInChildren(*pieces);
  allRigidbodies_.reserve(pieces->size());
  for (Rigidbody* rb : *pieces) allRigidbodies_.emplace_back(rb);
}

void ExlpodeMe::Start() {
  if (allRigidbodies_.empty()) FindPieces();  // pieces added after this component
  explodePos_ = transform().position();
}

bool ExlpodeMe::BlastUnderway() { return blastsRunning > 0; }

void ExlpodeMe::Explode() {
  // Blown once, a bomb stays out of every blast until it is reset: its own pieces and
  // those of a chained bomb would otherwise set it off again and again.
  if (bombHasExploded_ && blastsRunning > 0) return;
  BlastScope blast;

  Log::Info("EXLPODE BOMB");
  bombHasExploded_ = true;
  const float force = Random::Range(minForce, maxForce);
  if (GameObject* effect = particle.Get()) effect->SetActive(true);
  // Chained bombs that go off in the same frame sound as one blast.
  PlayGameSound(GameSound::kBlast, explodePos_);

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
      ShowSmokePuff(*smoke, piece->transform());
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

void ExlpodeMe::ShowSmokePuff(const GameObject& smoke, Transform& piece) {
  // Puffs of earlier blasts are hidden, not destroyed, and shown again on the next one.
  GameObject* puff = nullptr;
  for (const Ref<GameObject>& spare : smokePuffs_) {
    GameObject* p = spare.Get();
    if (p != nullptr && !p->activeSelf()) {
      puff = p;
      break;
    }
  }
  if (puff == nullptr && !smokePuffs_.empty()) {
    // Every puff is still smoking (a second blast soon after the first): the one shown
    // longest ago moves to the new piece, so that play makes no new objects.
    puff = smokePuffs_[nextStolenPuff_++ % smokePuffs_.size()].Get();
  }
  if (puff == nullptr) {
    puff = &world().Instantiate(smoke, &piece);
    smokePuffs_.emplace_back(puff);
  } else {
    puff->transform().SetParent(&piece, false);
    puff->transform().SetLocalPosition(smoke.transform().localPosition());
    puff->transform().SetLocalRotation(smoke.transform().localRotation());
    puff->SetActive(true);
  }
  StartCoroutine(HideSmokePuff(Ref<GameObject>(puff)));
}

Routine ExlpodeMe::HideSmokePuff(Ref<GameObject> puff) {
  co_await WaitForSeconds{kSmokeLifeSec};
  if (GameObject* p = puff.Get()) p->SetActive(false);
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
  StopAllCoroutines();  // the puffs' hiding: they are hidden now
  for (const Ref<GameObject>& puff : smokePuffs_) {
    if (GameObject* p = puff.Get()) p->SetActive(false);
  }
}

}  // namespace qd
