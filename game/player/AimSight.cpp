/*
 * Casts the player's marking ray again each LateUpdate and shows the result through ShowLine,
 * Highlight and ShowOnTarget. The last two remember what they changed, so passing them null brings
 * back the ordinary look; that happens when the aim is off and when the component is disabled.
 * Crosshairs of marked parts are handled first, whether or not the laser shows.
 */
#include "game/player/AimSight.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "game/audio/GameSound.h"
#include "game/enemies/EnemyScript.h"
#include "game/player/PlayerCtrl.h"

namespace qd {

namespace {
constexpr float kEdgeMarginPx = 12;  // the reticle stays this far inside the screen
}

void AimSight::DescribeFields(FieldList<AimSight>& f) {
  f.Add("player", &AimSight::player)
      .Add("line", &AimSight::line)
      .Add("muzzle", &AimSight::muzzle)
      .Add("highlightColor", &AimSight::highlightColor)
      .Add("highlightAmount", &AimSight::highlightAmount)
      .Limit(0, 1)
      .Add("bodyHighlightAmount", &AimSight::bodyHighlightAmount)
      .Limit(0, 1)
      .Add("flyingSpeed", &AimSight::flyingSpeed)
      .Limit(0, 1000)
      .Add("onTargetColor", &AimSight::onTargetColor)
      .Add("onTargetWidthScale", &AimSight::onTargetWidthScale)
      .Limit(0, 100)
      .Add("reticleColor", &AimSight::reticleColor);
}

// These values must be taken before ShowOnTarget first writes to the line, since it restores the
// laser from them.
void AimSight::Awake() {
  if (const LineRenderer* laser = line.Get()) {
    lineStart_ = laser->startColor;
    lineEnd_ = laser->endColor;
    lineStartWidth_ = laser->startWidth;
    lineEndWidth_ = laser->endWidth;
  }
  ShowLine(false);
}

void AimSight::LateUpdate() {
  // Stands before the early return because marked parts can still fly off after the aim is over or
  // during deadeye.
  ClearCrosshairsOfFlyingParts();
  const PlayerCtrl* aimer = player.Get();
  Vec3 origin{0, 0, 0}, direction{0, 0, 1};
  const bool shown = aimer != nullptr && aimer->aiming && !aimer->deadeye && aimer->MarkingRay(origin, direction);
  ShowLine(shown);
  if (!shown) {
    Highlight(nullptr);
    ShowOnTarget(nullptr);
    return;
  }
  RaycastHit hit;
  const bool struck = aimer->AimHit(origin, direction, hit);
  const Vec3 end = struck ? hit.point : origin + direction * PlayerCtrl::kMarkRayLength;
  if (LineRenderer* laser = line.Get()) {
    const Transform* from = muzzle.Get();
    laser->SetPosition(0, from != nullptr ? from->position() : origin);
    laser->SetPosition(1, end);
  }
  if (Image* sight = aimer->reticle.Get()) {
    if (const Camera* cam = aimer->myCam.Get()) {
      // Where the ray ends off the screen, the reticle waits at the edge it went out by.
      const Vec3 screen = cam->WorldToScreenPoint(end);
      const float w = static_cast<float>(cam->pixelWidth()), h = static_cast<float>(cam->pixelHeight());
      const Vec3 at = sight->transform().position();
      // The inner max keeps the bounds in order, as std::clamp requires, on a screen under 24
      // pixels: width 20 gives 12 to 12, not 12 to 8. At width 1920, an x of 2000 becomes 1908.
      sight->transform().SetPosition({std::clamp(screen.x, kEdgeMarginPx, std::max(w - kEdgeMarginPx, kEdgeMarginPx)),
                                      std::clamp(screen.y, kEdgeMarginPx, std::max(h - kEdgeMarginPx, kEdgeMarginPx)), at.z});
    }
  }
  // Only what a mark would take from here: a part farther off than the mark's reach (an
  // enemy of a section beyond this stop) neither lights up nor turns the laser cyan.
  const bool takes = struck && aimer->InMarkReach(hit);
  // Highlight refuses parts already marked, while the on-target look below asks only about their
  // enemy. The laser can therefore stay in onTargetColor over a part that has lost its tint.
  Highlight(takes && Markable(*hit.transform) ? hit.transform : nullptr);
  EnemyScript* standing = nullptr;
  if (takes) {
    standing = hit.transform->GetComponentInParent<EnemyScript>();
    if (standing != nullptr && standing->aimed) standing = nullptr;
  }
  ShowOnTarget(standing);
}

void AimSight::ShowOnTarget(EnemyScript* standing) {
  const bool on = standing != nullptr;
  // Compared with the previous enemy, so under_ must be updated after this line. Leaving an enemy
  // stores null, so coming back to him sounds again.
  if (on && under_.Get() != standing) PlayGameSound(GameSound::kOnTarget, standing->transform().position());
  under_ = standing;
  onTarget_ = on;
  if (LineRenderer* laser = line.Get()) {
    laser->startColor = on ? onTargetColor : lineStart_;
    laser->endColor = on ? onTargetColor : lineEnd_;
    laser->startWidth = on ? lineStartWidth_ * onTargetWidthScale : lineStartWidth_;
    laser->endWidth = on ? lineEndWidth_ * onTargetWidthScale : lineEndWidth_;
  }
  const PlayerCtrl* aimer = player.Get();
  Image* sight = aimer != nullptr ? aimer->reticle.Get() : nullptr;
  if (sight != nullptr && aimer->aiming && !aimer->deadeye) {
    const Color c = on ? onTargetColor : reticleColor;
    // The icon's own alpha is kept, so changing the colour does not undo a fade.
    sight->color = Color{c.r, c.g, c.b, sight->color.a};
  }
}

void AimSight::ClearCrosshairsOfFlyingParts() const {
  const PlayerCtrl* aimer = player.Get();
  if (aimer == nullptr) return;
  const float limit = flyingSpeed * flyingSpeed;
  // The lists are matched by index: crossList[i] is the icon of targets[i]. The shorter one ends
  // the loop.
  for (size_t i = 0; i < aimer->targets.size() && i < aimer->crossList.size(); ++i) {
    const Transform* part = aimer->targets[i].Get();
    const Transform* cross = aimer->crossList[i].Get();
    if (part == nullptr || cross == nullptr) continue;
    const Rigidbody* body = part->gameObject().GetComponent<Rigidbody>();
    if (body == nullptr || body->isKinematic || HeldByItsEnemy(*part)) continue;
    const Vec3 v = body->velocity();
    // Squares are compared to spare a root. At flyingSpeed 10 the limit is 100, and a velocity of
    // (6, 8, 0) just reaches it and counts as flying.
    if (glm::dot(v, v) < limit) continue;
    if (Image* icon = cross->gameObject().GetComponent<Image>()) icon->color.a = 0;
  }
}

bool AimSight::HeldByItsEnemy(const Transform& part) {
  // An enemy hit with lives left (the boss) has free bodies that its animator still moves
  // every frame: whatever speed the physics gives them, the part stays on him.
  const EnemyScript* owner = part.GetComponentInParent<EnemyScript>();
  if (owner == nullptr || owner->aimed) return false;
  const Animator* animator = owner->gameObject().GetComponent<Animator>();
  return animator != nullptr && animator->enabled();
}

void AimSight::OnDisable() {
  ShowLine(false);
  Highlight(nullptr);
  ShowOnTarget(nullptr);
}

// Sets the two points that LateUpdate then writes by index, so it must run before them. Both
// setters are skipped when nothing would change.
void AimSight::ShowLine(bool shown) {
  LineRenderer* laser = line.Get();
  if (laser == nullptr) return;
  if (laser->positionCount() != 2) laser->SetPositionCount(2);
  if (laser->enabled() != shown) laser->SetEnabled(shown);
}

bool AimSight::Markable(const Transform& part) const {
  if (!part.CompareTag("Target") && !part.CompareTag("Bomb")) return false;
  const EnemyScript* owner = part.GetComponentInParent<EnemyScript>();
  // A part tagged Bomb also needs an EnemyScript at or above it; without one it cannot be marked.
  if (owner == nullptr || owner->aimed) return false;
  if (const PlayerCtrl* aimer = player.Get()) {
    for (const Ref<Transform>& marked : aimer->targets) {
      if (marked.Get() == &part) return false;
    }
  }
  return true;
}

void AimSight::Highlight(Transform* part) {
  // A lit part that has since gone reads as null, the same as no part. The count tells whether
  // renderers still carry a tint that has to be taken off.
  if (lit_.Get() == part && (part != nullptr || tintedCount_ == 0)) return;
  for (int i = 0; i < tintedCount_; ++i) {
    // The old blocks go back before any new tint is made. Otherwise, moving from one part to
    // another of the same enemy would save tinted colours as the originals.
    if (MeshRenderer* r = tinted_[static_cast<size_t>(i)].renderer.Get()) r->SetPropertyBlock(tinted_[static_cast<size_t>(i)].before, 0);
    tinted_[static_cast<size_t>(i)].renderer.Reset();
  }
  tintedCount_ = 0;
  lit_ = part;
  if (part == nullptr) return;
  if (EnemyScript* owner = part->GetComponentInParent<EnemyScript>()) TintRenderersOf(owner->transform(), *part, false);
}

// Walks the enemy's whole tree, with `onPart` handed down from parent to child. A mesh without a
// collider below the lit head takes the head's tint, while a hand with its own collider turns the
// flag off for itself and what hangs below it.
void AimSight::TintRenderersOf(Transform& object, const Transform& part, bool onPart) {
  // A renderer belongs to the nearest part (collider) at or above it.
  if (object.gameObject().GetComponent<Collider>() != nullptr) onPart = &object == &part;
  // Once tinted_ is full, further renderers stay untinted, as there would be no room to save their
  // blocks for restoring.
  if (MeshRenderer* r = object.gameObject().GetComponent<MeshRenderer>(); r != nullptr && tintedCount_ < kMaxTinted) {
    Tinted& t = tinted_[static_cast<size_t>(tintedCount_++)];
    t.renderer = r;
    r->GetPropertyBlock(t.before, 0);
    MaterialPropertyBlock lit = t.before;
    const float amount = onPart ? highlightAmount : bodyHighlightAmount;
    // Starts from a copy of the saved block, so its other properties stay. A blue of 1.0 moving
    // towards 0.35 becomes 0.545 at amount 0.7 and 0.805 at 0.3.
    lit.SetColor(Shader::kBaseColor, Lerp(r->ResolveColor(0, Shader::kBaseColor), highlightColor, amount));
    r->SetPropertyBlock(lit, 0);
  }
  for (int i = 0; i < object.childCount(); ++i) TintRenderersOf(object.GetChild(i), part, onPart);
}

}  // namespace qd
