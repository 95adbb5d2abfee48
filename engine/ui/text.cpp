/*
 * Turns a UTF-8 string into positioned glyph quads. Layout decodes the text, measures its lines,
 * then places each glyph in canvas units and keeps the result with a record of the inputs it came
 * from. Measuring and drawing both go through that layout, which returns at once while the inputs
 * are unchanged. An optional preparing step fills the font atlases and reserves list space
 * beforehand, so that less work is left for the first showing.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace qd {

void Text::DescribeFields(FieldList<Text>& f) {
  f.AddBase<Graphic>()
      .Add("text", &Text::text)
      .Add("font", &Text::font)
      .Add("fontSize", &Text::fontSize)
      .Limit(1, 400)
      .Add("alignment", &Text::alignment)
      .Limit(0, 1)
      .Add("lineSpacing", &Text::lineSpacing)
      .Limit(0, 10);
}

namespace {

// Room for a few more characters than a text has, so that one whose number or name grows
// in play seldom grows its lists (a byte per character is the most there can be).
constexpr size_t kRoomAtLeast = 32;
// Half as much again, but at least 32: 10 bytes give 32, 100 bytes give 150.
size_t RoomFor(const std::string& text) { return std::max(text.size() + text.size() / 2, kRoomAtLeast); }

int RasterFor(int fontSize, float pixelsPerUnit) {
  // Rounds up so the raster is not asked for below the shown size: 15 units at 1.5 pixels per unit
  // is 22.5, so 23 pixels are requested.
  return Font::RasterSize(static_cast<int>(std::ceil(static_cast<float>(std::max(fontSize, 1)) * pixelsPerUnit)));
}

}  // namespace

void Text::AlsoShows(std::shared_ptr<const Font> shownFont, int minSize, int maxSize) {
  if (minSize > maxSize) std::swap(minSize, maxSize);
  alsoShown_.push_back(Shown{std::move(shownFont), std::max(minSize, 1), std::max(maxSize, 1)});
}

void Text::Prepare(float pixelsPerUnit, FunctionRef<void(const Texture&)> atlas) {
  // Room first, so the decoding below does not size the list to this text alone.
  const size_t room = RoomFor(text);
  if (text.capacity() < room) text.reserve(room);  // a longer text written into it later
  if (codepoints_.capacity() < room) codepoints_.reserve(room);
  if (glyphs_.capacity() < room) glyphs_.reserve(room);
  if (laidText_.capacity() < room) laidText_.reserve(room);
  const std::shared_ptr<const Font> own = font != nullptr ? font : Font::Default();
  if (FontAtlas* a = own->AtlasFor(RasterFor(fontSize, pixelsPerUnit))) {
    DecodeUtf8(text, codepoints_);
    // Asking for a glyph is what rasterises it, so the atlas is handed to the callback only after
    // the whole text is in it.
    for (char32_t c : codepoints_) (void)a->GetGlyph(c);
    atlas(a->texture());
  }
  for (const Shown& s : alsoShown_) {
    const std::shared_ptr<const Font> f = s.font != nullptr ? s.font : Font::Default();
    // Only the atlases are made for these sizes; glyphs are still added when first used.
    // Neighbouring sizes may share a raster size, so the callback can see the same atlas more than
    // once.
    for (int size = s.minSize; size <= s.maxSize; ++size) {
      if (FontAtlas* a = f->AtlasFor(RasterFor(size, pixelsPerUnit))) atlas(a->texture());
    }
  }
}

void Text::Layout(float pixelsPerUnit) {
  // Held while laid out, so a replaced font cannot be mistaken for a new one at its address.
  std::shared_ptr<const Font> f = font != nullptr ? font : Font::Default();
  const int size = std::max(fontSize, 1);
  const int raster = RasterFor(size, pixelsPerUnit);
  const Rect r = rectTransform().rect();
  // Colour is not compared because Populate applies it afresh. The raster size is, since a change
  // of canvas scale can pick another atlas while the font size stays the same.
  if (laidText_ == text && laidFont_ == f && laidSize_ == size && laidRaster_ == raster && laidAlignment_ == alignment &&
      laidRectMin_ == r.min() && laidRectSize_ == r.size() && laidSpacing_ == lineSpacing) {
    return;
  }
  if (laidText_.capacity() < text.size()) laidText_.reserve(RoomFor(text));
  laidText_ = text;
  // This reference also keeps atlas_ valid, as the font owns its atlases and atlas_ is a plain
  // pointer.
  laidFont_ = f;
  laidSize_ = size;
  laidRaster_ = raster;
  laidAlignment_ = alignment;
  laidRectMin_ = r.min();
  laidRectSize_ = r.size();
  laidSpacing_ = lineSpacing;
  glyphs_.clear();
  blockSize_ = {0, 0};
  atlas_ = f->AtlasFor(raster);
  // The inputs are already recorded, so a font without an atlas is not tried again until one of
  // them changes.
  if (atlas_ == nullptr) return;

  // Size 14 on a 28-pixel raster gives 0.5, which scales every atlas measure below to canvas
  // units.
  const float k = static_cast<float>(size) / static_cast<float>(atlas_->rasterSize());  // units per atlas pixel
  const float lineStep = static_cast<float>(atlas_->lineSkip()) * k * lineSpacing;
  const float lineHeight = static_cast<float>(atlas_->height()) * k;
  const size_t room = RoomFor(text);
  if (codepoints_.capacity() < text.size()) codepoints_.reserve(room);
  if (glyphs_.capacity() < text.size()) glyphs_.reserve(room);
  DecodeUtf8(text, codepoints_);

  // Line widths first, for the alignment.
  int lines = 1;
  float width = 0, lineWidth = 0;
  char32_t prev = 0;
  for (char32_t c : codepoints_) {
    if (c == U'\n') {
      width = std::max(width, lineWidth);
      lineWidth = 0;
      // Starts the next line without a previous character, so no kerning is taken across the
      // break.
      prev = 0;
      ++lines;
      continue;
    }
    lineWidth += static_cast<float>(atlas_->Kerning(prev, c) + atlas_->GetGlyph(c).advance) * k;
    prev = c;
  }
  width = std::max(width, lineWidth);
  // The last line counts with its full height, not its step: three lines are two steps plus one
  // height. A trailing newline adds an empty line.
  blockSize_ = {width, lineStep * static_cast<float>(lines - 1) + lineHeight};

  // Shares out the free height. In a rectangle from 0 to 100 with a block 40 high, alignment.y 1
  // puts the top at 100, 0.5 at 70 and 0 at 40, where the block rests on the bottom.
  const float blockTop = r.y + r.height - (r.height - blockSize_.y) * (1.0f - alignment.y);
  size_t lineStart = 0;
  for (int line = 0; line < lines; ++line) {
    size_t lineEnd = lineStart;
    float w = 0;
    prev = 0;
    for (; lineEnd < codepoints_.size() && codepoints_[lineEnd] != U'\n'; ++lineEnd) {
      w += static_cast<float>(atlas_->Kerning(prev, codepoints_[lineEnd]) + atlas_->GetGlyph(codepoints_[lineEnd]).advance) * k;
      prev = codepoints_[lineEnd];
    }
    // Each line takes its own share of the rectangle's free width, so short lines centre or
    // right-align independently of the widest one.
    float pen = r.x + (r.width - w) * alignment.x;
    const float top = blockTop - lineStep * static_cast<float>(line);
    prev = 0;
    for (size_t i = lineStart; i < lineEnd; ++i) {
      const char32_t c = codepoints_[i];
      pen += static_cast<float>(atlas_->Kerning(prev, c)) * k;
      const FontAtlas::Glyph& g = atlas_->GetGlyph(c);
      // A glyph without a bitmap gets no quad, but its advance still moves the pen.
      if (g.width > 0) {
        const float x0 = pen + static_cast<float>(g.offsetX) * k;
        // Atlas offsets count down from the line's top while canvas y goes up, hence the
        // subtraction.
        const float y1 = top - static_cast<float>(g.offsetY) * k;
        glyphs_.push_back(Glyph{{x0, y1 - static_cast<float>(g.height) * k}, {x0 + static_cast<float>(g.width) * k, y1},
                                g.x, g.y, g.width, g.height});
      }
      pen += static_cast<float>(g.advance) * k;
      prev = c;
    }
    // Steps over the newline. After the last line this may pass the end, but the loop stops there
    // because lines is one more than the number of newlines.
    lineStart = lineEnd + 1;
  }
}

Vec2 Text::preferredSize(float pixelsPerUnit) {
  Layout(pixelsPerUnit);
  return blockSize_;
}

void Text::Populate(std::vector<UiQuad>& out, float pixelsPerUnit) {
  Layout(pixelsPerUnit);
  if (atlas_ == nullptr) return;
  const Texture& tex = atlas_->texture();
  const float tw = static_cast<float>(tex.width()), th = static_cast<float>(tex.height());
  for (const Glyph& g : glyphs_) {
    UiQuad q;
    q.min = g.min;
    q.max = g.max;
    // The quad's min is its bottom edge, and v runs down from the texture's top row, so min takes
    // the larger v. A glyph at row 10, 20 high, in a texture of 100 rows gets 0.3 here and 0.1 at
    // max.
    q.uv0 = {static_cast<float>(g.atlasX) / tw, static_cast<float>(g.atlasY + g.atlasH) / th};
    q.uv1 = {static_cast<float>(g.atlasX + g.atlasW) / tw, static_cast<float>(g.atlasY) / th};
    q.color = color;
    q.texture = &tex;
    out.push_back(q);
  }
}

}  // namespace qd
