/*
 * Fires one ray for each press of mouse button 0, shows it as a laser line and reports the outcome
 * as floating text. Update starts a Shoot routine, which casts, draws, shows the text and lowers
 * Health before its single wait; after that it only hides the line.
 */
#include "game/player/Attack.h"

#include <charconv>
#include <string_view>

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/line_renderer.h"
#include "game/audio/AudioManager.h"
#include "game/enemies/Health.h"
#include "game/core/GameEvents.h"

namespace qd {

namespace {

constexpr float kRange = 50;
constexpr int kLaserClip = 2;
// Floating-text styles.
constexpr int kDamageText = 1;
constexpr int kBigHitText = 2;
constexpr int kMissText = 3;

// The text is only a view, and for damage it points into a buffer local to Shoot, so a listener
// that keeps it longer needs its own copy.
void ShowText(int type, Vec3 at, std::string_view text) {
  FloatingTextEvents::OnTextAsked.Raise(type, at, text);
}

}  // namespace

void Attack::DescribeFields(FieldList<Attack>& f) {
  f.Add("laserStartPoint", &Attack::laserStartPoint).Add("layerMask", &Attack::layerMask);
}

void Attack::Start() {
  lr = GetComponent<LineRenderer>();
  if (LineRenderer* line = lr.Get()) {
    line->SetPositionCount(2);
    line->SetEnabled(false);
  }
}

void Attack::Update() {
  if (world().input().GetMouseButtonDown(0)) StartCoroutine(Shoot());
}

Routine Attack::Shoot() {
  LineRenderer* line = lr.Get();
  if (line != nullptr) line->SetEnabled(true);
  if (AudioManager* audio = AudioManager::instance.Get()) audio->PlayClip(kLaserClip, transform().position());

  const Transform* muzzle = laserStartPoint.Get();
  const Vec3 origin = muzzle != nullptr ? muzzle->position() : transform().position();
  // The direction is this object's forward, not the muzzle's; the muzzle only moves the starting
  // point.
  const Vec3 direction = transform().forward();
  if (line != nullptr) line->SetPosition(0, origin);

  if (!Physics::Raycast(origin, direction, hit, kRange, layerMask)) {
    // `hit` outlives the shot, so a miss clears the previous result.
    hit = RaycastHit{};
    if (line != nullptr) line->SetPosition(1, origin + direction * kRange);
    ShowText(kMissText, transform().position(), "miss");
  } else {
    if (line != nullptr) line->SetPosition(1, hit.point);
    Health* health = hit.transform != nullptr ? hit.transform->GetComponent<Health>() : nullptr;
    if (Random::Range(0, 3) == 1) {
      // The text is fixed while the damage comes from kBigHit, so changing one does not change the
      // other.
      ShowText(kBigHitText, hit.point, "10000");
      if (health != nullptr) health->DecreaseHealth(static_cast<float>(kBigHit));
    } else {
      const int damage = Random::Range(kMinDamage, kMaxDamage);
      char digits[16];
      const auto end = std::to_chars(digits, digits + sizeof digits, damage).ptr;
      // to_chars writes no end mark, so the length comes from the returned pointer: 250 gives 3
      // characters.
      ShowText(kDamageText, hit.point, std::string_view(digits, static_cast<size_t>(end - digits)));
      if (health != nullptr) health->DecreaseHealth(static_cast<float>(damage));
    }
  }

  co_await NextFrame{};
  // The line may have gone with its object while the routine waited.
  if (LineRenderer* still = lr.Get()) still->SetEnabled(false);
}

}  // namespace qd
