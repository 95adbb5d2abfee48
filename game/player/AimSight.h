#pragma once
// What the player sees of the aim while it is on (after the first press, until the shots
// begin or the miss): a laser sight drawn from the weapon's muzzle along the marking ray to
// the ray's first hit, or to its full length; the reticle on the screen over that end
// point (at the screen's edge while the point is off the screen); and a tint on the enemy part under the ray that an armed mark would take (the
// rest of that enemy takes a lighter tint, so that a far one reads too). While the ray is on
// a standing enemy (or a bomb) the laser and the reticle take onTargetColor and the laser
// grows wider, and a tick sounds as the ray comes onto him; off him they take the line's
// own colours and the white reticle again. Marked parts keep
// their crosshair icons; the tint goes when the ray leaves the part or the part is marked.
// A marked part that flies off (a blast sent it away before its shot) leaves its
// crosshair behind: the icon goes clear instead of chasing the part across the screen. A
// part of an enemy still standing with its animator on is held by him, however fast its
// free body is said to move (the boss after a hit), and keeps its crosshair.
//
// Runs after the animation, so the sight shows the pose of the frame being drawn, which is
// the pose the next marking ray is cast with. Steady frames allocate nothing.
#include <array>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/render/material.h"

namespace qd {

class EnemyScript;
class LineRenderer;
class MeshRenderer;
class PlayerCtrl;
class Transform;

class AimSight final : public Component {
  QD_COMPONENT(AimSight)

 public:
  Ref<PlayerCtrl> player;   // whose aim is shown
  Ref<LineRenderer> line;   // the laser: two world-space points, hidden while the aim is off
  Ref<Transform> muzzle;    // where the laser leaves the weapon
  Color highlightColor{1.0f, 0.95f, 0.35f, 1.0f};
  float highlightAmount = 0.7f;   // 0 to 1: how far the part's colour moves to highlightColor
  float bodyHighlightAmount = 0.3f;  // the same for the rest of the enemy
  float flyingSpeed = 10;             // metres per second: a marked part this fast has flown off
  // The laser (both ends) and the reticle while the ray is on a standing enemy or a bomb:
  // a colour nobody takes for the laser's own red.
  Color onTargetColor{0.2f, 0.9f, 1.0f, 1.0f};
  float onTargetWidthScale = 1.6f;    // the laser's width on him, in its own widths
  Color reticleColor = Color::White();  // the reticle off him

  static void DescribeFields(FieldList<AimSight>& f);

  // The part tinted now; null when none.
  [[nodiscard]] const Transform* highlightedPart() const { return lit_.Get(); }
  // The ray is on a standing enemy or a bomb (the laser shows onTargetColor).
  [[nodiscard]] bool onTarget() const { return onTarget_; }

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void ShowLine(bool shown);
  // The laser's and the reticle's look on or off an enemy; the tick as the ray comes onto
  // one (not when it only moves from one of his parts to another).
  void ShowOnTarget(EnemyScript* standing);
  void ClearCrosshairsOfFlyingParts() const;
  [[nodiscard]] static bool HeldByItsEnemy(const Transform& part);
  void Highlight(Transform* part);
  void TintRenderersOf(Transform& object, const Transform& part, bool onPart);
  [[nodiscard]] bool Markable(const Transform& part) const;

  struct Tinted {
    Ref<MeshRenderer> renderer;
    MaterialPropertyBlock before;  // slot 0's block as it was, put back afterwards
  };
  // Renderers of one enemy (a boss has the most).
  static constexpr int kMaxTinted = 40;
  std::array<Tinted, kMaxTinted> tinted_{};
  int tintedCount_ = 0;
  Ref<Transform> lit_;
  bool onTarget_ = false;
  Ref<EnemyScript> under_;  // the enemy the ray is on now
  // The line's own look, taken when the sight wakes.
  Color lineStart_ = Color::White(), lineEnd_ = Color::White();
  float lineStartWidth_ = 0, lineEndWidth_ = 0;
};

}  // namespace qd
