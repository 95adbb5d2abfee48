#include "game/ui/FloatingTextComponent.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/tween/animation_curve.h"
#include "engine/tween/gradient.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/ScriptableText.h"

namespace qd {
namespace {

// Set while a routine runs: cleared when it ends, also when the engine ends it early.
class RunningFlag {
 public:
  explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunningFlag() { flag_ = false; }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;

 private:
  bool& flag_;
};

}  // namespace

void FloatingTextComponent::DescribeFields(FieldList<FloatingTextComponent>& f) {
  f.Add("text", &FloatingTextComponent::text).Add("icon", &FloatingTextComponent::icon);
}

void FloatingTextComponent::OnEnable() {
  // Searched once: a template without an icon would otherwise search (and allocate) at
  // every showing.
  if (searchedParts_) return;
  searchedParts_ = true;
  if (!text) text = GetComponentInChildren<Text>(true);
  if (!icon) icon = GetComponentInChildren<Image>(true);
  if (!outline) outline = GetComponentInChildren<Outline>(true);
  if (!rectTransform) rectTransform = GetComponent<RectTransform>();
}

void FloatingTextComponent::Initialize(const ScriptableText& sct, Vec3 pos, std::string_view sctText, Camera* targetCam) {
  gameObject().SetActive(true);  // the manager hands it over active already; this keeps a direct call sound
  if (Outline* effect = outline.Get()) {
    effect->SetEnabled(sct.useOutline);
    if (sct.useOutline) {
      effect->effectColor = sct.outlineColor;
      effect->effectDistance = sct.outlineEffectDistance;
    }
  }
  cam = targetCam;
  Text* label = text.Get();
  if (label != nullptr) label->font = sct._font();
  if (Image* picture = icon.Get(); picture != nullptr && sct._useIcon()) {
    picture->SetEnabled(true);
    picture->transform().SetLocalPosition(Vec3{sct._iconPosition(), 0});
    picture->rectTransform().sizeDelta = sct._iconSize();
    picture->sprite = sct._Icon();
  }
  fontSize = static_cast<float>(sct._fontSize());
  amount = static_cast<float>(sct._increaseAmount()) + fontSize;
  if (label != nullptr) label->fontSize = sct._fontSize();
  colorGradient = &sct._colorGradient();
  animCurveX = &sct._animCurveX();
  animCurveY = &sct._animCurveY();
  fontSizeAnimCurve = &sct._fontSizeAnimation();
  animDuration = std::max(animCurveX->lastKeyTime(), animCurveY->lastKeyTime());
  onScreen = sct._onScreen();
  startPosition = onScreen ? sct._screenPosition() : pos;
  animationDirection = sct._animationDirection();
  if (label != nullptr) label->text.assign(sctText);  // keeps the string's storage
  stackOffset = {0, 0};
  StopAllCoroutines();  // a text shown again before it ended restarts its animation
  StartCoroutine(Animate());
}

Routine FloatingTextComponent::Animate() {
  const RunningFlag running(animating_);
  float timer = 0;
  const Image* startIcon = icon.Get();
  const Color iconColor = startIcon != nullptr ? startIcon->color : Color::White();
  // A pooled object keeps the last placement of its previous text; only a placement made
  // for this text may hide it.
  bool placed = false;
  for (;;) {
    Text* label = text.Get();
    Camera* camera = cam.Get();
    if (timer >= animDuration || (!onScreen && camera == nullptr)) {
      if (label != nullptr) {
        label->SetEnabled(false);
        label->transform().SetLocalPosition(vec3::zero);
      }
      gameObject().SetActive(false);
      co_return;
    }
    const float ax = animCurveX->Evaluate(timer);
    const float ay = animCurveY->Evaluate(timer);
    if (amount != 0 && label != nullptr) {
      label->fontSize = static_cast<int>(Lerp(fontSize, amount, fontSizeAnimCurve->Evaluate(timer)));
    }
    const Color color = colorGradient->Evaluate(timer);
    if (label != nullptr) label->color = color;
    if (Image* picture = icon.Get()) picture->color = Color{iconColor.r, iconColor.g, iconColor.b, color.a};

    // Behind the camera: free the slot; the routine ends at its next wait.
    if (placed && transform().position().z < 0) gameObject().SetActive(false);

    transform().SetPosition(onScreen ? startPosition : camera->WorldToScreenPoint(startPosition));
    placed = true;
    if (label != nullptr) {
      label->transform().SetLocalPosition(
          Vec3{Lerp(0.0f, animationDirection.x, ax) + stackOffset.x, Lerp(0.0f, animationDirection.y, ay) + stackOffset.y, 0});
      label->SetEnabled(true);
    }
    timer += world().time().deltaTime;
    co_await NextFrame();
  }
}

Vec2 FloatingTextComponent::ScreenCentre() const {
  const Text* label = text.Get();
  const Vec3 at = label != nullptr ? label->transform().position() : transform().position();
  return {at.x, at.y};
}

Vec2 FloatingTextComponent::ScreenSize() const {
  const Text* label = text.Get();
  const float size = std::max({fontSize, amount, 1.0f});
  const auto glyphs = static_cast<float>(label != nullptr ? std::max<std::size_t>(label->text.size(), 1) : 1);
  return {glyphs * size * 0.6f, size * 1.2f};
}

void FloatingTextComponent::Lift(Vec2 offset) {
  Text* label = text.Get();
  if (label == nullptr) return;
  // `offset` is in screen pixels; the drift is in the widget's own units, which a scaled
  // canvas makes differ from pixels.
  Transform& widget = label->transform();
  const Vec3 before = widget.localPosition();
  widget.SetPosition(widget.position() + Vec3{offset, 0});
  const Vec3 moved = widget.localPosition() - before;
  stackOffset = stackOffset + Vec2{moved.x, moved.y};
}

}  // namespace qd
