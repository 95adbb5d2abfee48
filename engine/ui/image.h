#pragma once
// A coloured rectangle, optionally textured with a sprite, filled from the left up to
// fillAmount of its width (the sprite is cut, not squeezed).
#include <memory>

#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

namespace qd {

class Image final : public Graphic {
  QD_COMPONENT(Image)

 public:
  std::shared_ptr<const Texture> sprite;  // null: plain colour
  float fillAmount = 1.0f;                // 0..1, horizontal from the left

  static void DescribeFields(FieldList<Image>& f) {
    f.AddBase<Graphic>().Add("sprite", &Image::sprite).Add("fillAmount", &Image::fillAmount).Limit(0, 1);
  }

  void Populate(std::vector<UiQuad>& out, float pixelsPerUnit) override;
};

}  // namespace qd
