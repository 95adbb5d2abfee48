#pragma once
// Fonts: TrueType files drawn with SDL_ttf into glyph atlases (one texture per font and
// raster size, glyphs added as they are first used). Works without a display.
//
// Text asks for the raster size it will show at; the atlas rasterises at the next of a few
// fixed sizes at or above it and the quads are scaled down, so growing and shrinking texts
// do not make an atlas for every size.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/reflect_fwd.h"
#include "engine/render/texture.h"

namespace qd {

class FontAtlas;

class Font {
 public:
  static constexpr std::string_view kAssetKind = "font";

  explicit Font(std::string path);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  [[nodiscard]] const std::string& path() const { return path_; }

  // DejaVuSans from the content folder's fonts/.
  [[nodiscard]] static std::shared_ptr<const Font> Default();
  // A font in the asset store, or one that content/fonts.json lists ("DejaVuSans-Bold");
  // null when neither.
  [[nodiscard]] static std::shared_ptr<const Font> Find(std::string_view name);
  static void Add(std::string_view name, std::shared_ptr<const Font> font);

  // The atlas for text shown `pixelSize` pixels high; null when the file cannot be read
  // (logged once).
  [[nodiscard]] FontAtlas* AtlasFor(int pixelSize) const;
  // The raster size AtlasFor uses for `pixelSize`.
  [[nodiscard]] static int RasterSize(int pixelSize);

 private:
  std::string path_;
  mutable std::map<int, std::unique_ptr<FontAtlas>> atlases_;
  mutable bool failed_ = false;
};

// One font at one raster size: glyph metrics and their place in the atlas texture.
class FontAtlas {
 public:
  struct Glyph {
    int x = 0, y = 0, width = 0, height = 0;  // in the texture (pixels, from the top-left)
    int offsetX = 0, offsetY = 0;              // of the bitmap from the pen and the line's top
    int advance = 0;
    bool valid = false;
  };

  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  [[nodiscard]] int rasterSize() const { return size_; }
  [[nodiscard]] int lineSkip() const { return lineSkip_; }  // pixels from one line to the next
  [[nodiscard]] int height() const { return height_; }      // pixels of one line
  // Rasterises the glyph into the texture the first time it is asked for.
  [[nodiscard]] const Glyph& GetGlyph(char32_t codepoint);
  [[nodiscard]] int Kerning(char32_t previous, char32_t next) const;
  [[nodiscard]] const Texture& texture() const { return *texture_; }

 private:
  friend class Font;
  FontAtlas(void* ttfFont, int size);
  void Place(Glyph& g, const std::vector<uint8_t>& rgba, int w, int h);

  void* font_;  // TTF_Font
  int size_;
  int lineSkip_ = 0, height_ = 0;
  std::shared_ptr<Texture> texture_;
  std::map<char32_t, Glyph> glyphs_;
  int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
};

// A font as the content lists it (content/fonts.json): a TrueType file of the content
// folder's fonts/, where the fonts ship with their licence.
struct FontDesc {
  std::string file;  // "DejaVuSans-Bold.ttf"
  static constexpr std::string_view TypeName() { return "FontDesc"; }
  static void DescribeFields(FieldList<FontDesc>& f);
};

// Lets content files name the fonts of content/fonts.json ("font": "DejaVuSans-Bold").
void RegisterFonts();

// Code points of UTF-8 text; bad bytes read as U+FFFD.
void DecodeUtf8(std::string_view text, std::vector<char32_t>& out);

}  // namespace qd
