#pragma once
// A text label: UTF-8, several lines split at '\n', no wrapping. The block of lines is
// placed in the RectTransform's rectangle by `alignment` and each line within the block's
// width likewise (see TextAnchor).
//
// Glyph quads are kept until the text, font, size, alignment or rectangle changes, so an
// unchanged text costs no layout and no allocation.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/function_ref.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"

namespace qd {

// Alignments as fractions of the free space: x 0 left, 0.5 centre, 1 right; y 0 bottom,
// 0.5 middle, 1 top.
namespace TextAnchor {
inline constexpr Vec2 UpperLeft{0, 1}, UpperCenter{0.5f, 1}, UpperRight{1, 1};
inline constexpr Vec2 MiddleLeft{0, 0.5f}, MiddleCenter{0.5f, 0.5f}, MiddleRight{1, 0.5f};
inline constexpr Vec2 LowerLeft{0, 0}, LowerCenter{0.5f, 0}, LowerRight{1, 0};
}  // namespace TextAnchor

class Text final : public Graphic {
  QD_COMPONENT(Text)

 public:
  std::string text;
  std::shared_ptr<const Font> font;  // null: Font::Default()
  int fontSize = 14;                 // the font's size in canvas units (a line is about 1.2 × this)
  Vec2 alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;          // times the font's own line distance

  static void DescribeFields(FieldList<Text>& f);

  // Width and height of the laid-out block in canvas units.
  [[nodiscard]] Vec2 preferredSize(float pixelsPerUnit = 1.0f);
  void Populate(std::vector<UiQuad>& out, float pixelsPerUnit) override;

  // Also shown in `font` (null: the default) at every size from `minSize` to `maxSize`:
  // a label that grows as it shows, or a pooled one that each showing gives its own look.
  // Prepare makes those atlases too.
  void AlsoShows(std::shared_ptr<const Font> font, int minSize, int maxSize);
  // Everything its showing in play will take, made now (while loading, or when the
  // screen's size changes): the font atlases of its sizes at `pixelsPerUnit`, the glyphs
  // of its text, and room for a longer text in its lists. `atlas` is shown each atlas.
  void Prepare(float pixelsPerUnit, FunctionRef<void(const Texture&)> atlas);

 private:
  struct Glyph {
    Vec2 min, max;
    int atlasX, atlasY, atlasW, atlasH;
  };
  void Layout(float pixelsPerUnit);

  struct Shown {
    std::shared_ptr<const Font> font;
    int minSize, maxSize;
  };
  std::vector<Shown> alsoShown_;
  std::vector<Glyph> glyphs_;
  std::vector<char32_t> codepoints_;
  FontAtlas* atlas_ = nullptr;
  Vec2 blockSize_{0, 0};
  // What the glyphs were laid out for.
  std::string laidText_;
  std::shared_ptr<const Font> laidFont_;
  int laidSize_ = -1, laidRaster_ = -1;
  Vec2 laidAlignment_{-1, -1}, laidRectMin_{0, 0}, laidRectSize_{-1, -1};
  float laidSpacing_ = -1;
};

}  // namespace qd
