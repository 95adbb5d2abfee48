/*
 * Finds fonts by name and turns their characters into pixels in atlas textures. A Font is just a
 * path until AtlasFor opens the file, once for each raster size it is asked for, and keeps the
 * resulting atlas. The atlas renders a glyph on its first request, trims it, packs it into the
 * texture and answers later requests from its map. DecodeUtf8 supplies the code points that glyphs
 * are looked up by.
 */
#include "engine/ui/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/content/content.h"
#include "engine/core/reflect.h"

namespace qd {
namespace {

// Must stay in ascending order: RasterSize takes the first entry that is large enough.
constexpr int kRasterSizes[] = {12, 16, 20, 24, 32, 40, 48, 64, 80, 96, 128};
constexpr int kAtlasWidth = 512;
constexpr int kMaxAtlasHeight = 4096;

// The game's fonts ship with its content, with their licence, on every platform.
std::string FontDirectory() { return Content::root() + "/fonts/"; }

// Refuses separators and any "..", so a name joined to the font folder stays inside it.
bool IsPlainFontFileName(std::string_view file) {
  return !file.empty() && file.find_first_of("/\\") == std::string_view::npos && file.find("..") == std::string_view::npos;
}

// Starts SDL_ttf on first need. A failed start is not remembered, so the next call tries again.
bool StartTtf() {
  if (TTF_WasInit() != 0) return true;
  if (TTF_Init() != 0) {
    Log::Error(std::string("ui: SDL_ttf did not start: ") + TTF_GetError());
    return false;
  }
  return true;
}

}  // namespace

// ---- Font -------------------------------------------------------------------------

Font::Font(std::string path) : path_(std::move(path)) {}
Font::~Font() = default;

// Built on the first call and shared from then on, so the path keeps the content root of that
// moment. The file itself is not opened here.
std::shared_ptr<const Font> Font::Default() {
  static const std::shared_ptr<const Font> font = std::make_shared<const Font>(FontDirectory() + "DejaVuSans.ttf");
  return font;
}

// Looks among the registered assets first, then for the built-in name, then for a file in the font
// folder. The name comes without its extension, since ".ttf" is appended. Returns null when
// nothing matches.
std::shared_ptr<const Font> Font::Find(std::string_view name) {
  if (auto f = Assets::Get<Font>(name)) return f;
  if (name == "DejaVuSans") return Default();
  // Only plain file names: a name never reaches outside the font folder.
  if (!IsPlainFontFileName(name)) return nullptr;
  std::string path = FontDirectory() + std::string(name) + ".ttf";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
  auto font = std::make_shared<const Font>(std::move(path));
  // Registering the font lets the next lookup end at the first step and share the same atlases.
  Assets::Add(kAssetKind, name, font);
  return font;
}

void Font::Add(std::string_view name, std::shared_ptr<const Font> font) { Assets::Add(kAssetKind, name, std::move(font)); }

void RegisterFonts() {
  // Checks the description while content loads, so that a bad name or a missing file is reported
  // at its field and not at the first text drawn.
  Assets::RegisterKind<FontDesc, Font>([](const FontDesc& d, AssetContext& ctx) -> std::shared_ptr<const Font> {
    if (!IsPlainFontFileName(d.file) || !d.file.ends_with(".ttf")) {
      ctx.Error("file", "must be the name of a .ttf file in the content folder's fonts/");
      return nullptr;
    }
    if (d.file == "DejaVuSans.ttf") return Font::Default();  // one atlas set for the default face
    std::string path = FontDirectory() + d.file;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
      ctx.Error("file", "there is no font file '" + path + "'");
      return nullptr;
    }
    return std::make_shared<const Font>(std::move(path));
  });
}

// Rounds up to a listed size, so nearby text sizes share one atlas: 13 gives 16. Sizes above 128
// get 128.
int Font::RasterSize(int pixelSize) {
  for (int s : kRasterSizes) {
    if (s >= pixelSize) return s;
  }
  return kRasterSizes[std::size(kRasterSizes) - 1];
}

FontAtlas* Font::AtlasFor(int pixelSize) const {
  const int size = RasterSize(pixelSize);
  if (auto it = atlases_.find(size); it != atlases_.end()) return it->second.get();
  // After one failed open the font gives up on further sizes, which keeps the error from being
  // logged at every request. Atlases made earlier are still returned above.
  if (failed_ || !StartTtf()) return nullptr;
  TTF_Font* f = TTF_OpenFont(path_.c_str(), size);
  if (f == nullptr) {
    failed_ = true;
    Log::Error("ui: cannot read the font '" + path_ + "': " + TTF_GetError() +
               " (the game's fonts are in the content folder's fonts/)");
    return nullptr;
  }
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  // The atlas takes over the open font handle and closes it in its destructor.
  auto atlas = std::unique_ptr<FontAtlas>(new FontAtlas(f, size));
  FontAtlas* raw = atlas.get();
  atlases_.emplace(size, std::move(atlas));
  return raw;
}

// ---- FontAtlas --------------------------------------------------------------------

FontAtlas::FontAtlas(void* ttfFont, int size) : font_(ttfFont), size_(size) {
  auto* f = static_cast<TTF_Font*>(font_);
  lineSkip_ = TTF_FontLineSkip(f);
  height_ = TTF_FontHeight(f);
  // Room for a few hundred glyphs before the atlas has to grow. Growing keeps every
  // glyph's pixels in place but changes the height that texture coordinates are taken
  // from: a text laid out earlier in that frame shows wrong for that one frame.
  texture_ = std::make_shared<Texture>(kAtlasWidth, std::max(256, size * 8), 0x00000000u);
  texture_->name = "font atlas";
  // Printable ASCII at once: scores, names and messages met in play then find their
  // glyphs ready, and the texture goes up in one piece instead of a glyph at a time.
  for (char32_t c = U' '; c <= U'~'; ++c) (void)GetGlyph(c);
}

FontAtlas::~FontAtlas() { TTF_CloseFont(static_cast<TTF_Font*>(font_)); }

int FontAtlas::Kerning(char32_t previous, char32_t next) const {
  // Zero stands for no previous character, as at the start of a text.
  if (previous == 0) return 0;
  return TTF_GetFontKerningSizeGlyphs32(static_cast<TTF_Font*>(font_), previous, next);
}

const FontAtlas::Glyph& FontAtlas::GetGlyph(char32_t codepoint) {
  if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return it->second;
  // The entry is stored before anything can fail, so a character the font cannot deliver is
  // remembered too and not rendered again at each request.
  Glyph& g = glyphs_[codepoint];
  auto* f = static_cast<TTF_Font*>(font_);
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(f, codepoint, &minx, &maxx, &miny, &maxy, &advance) != 0) return g;
  g.advance = advance;
  g.valid = true;
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* cell = TTF_RenderGlyph32_Blended(f, codepoint, white);
  // From here on a failure leaves a glyph that is valid and has its advance but no picture.
  if (cell == nullptr) return g;
  // Fixes the pixel layout: on little-endian machines the bytes are red, green, blue, alpha, hence
  // the + 3 for alpha below.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(cell, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(cell);
  if (rgba == nullptr) return g;
  // Trim the cell to the glyph's covered pixels.
  const auto* px = static_cast<const uint8_t*>(rgba->pixels);
  // The box starts inside out, so a glyph without covered pixels, such as the space, fails the
  // test after the loops and takes no room in the atlas.
  int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
  for (int y = 0; y < rgba->h; ++y) {
    for (int x = 0; x < rgba->w; ++x) {
      if (px[y * rgba->pitch + x * 4 + 3] != 0) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
  }
  if (x1 >= x0 && y1 >= y0) {
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    std::vector<uint8_t> block(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint8_t* d = &block[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        // The colour is plain white; the glyph's shape lies in the alpha alone.
        d[0] = d[1] = d[2] = 255;
        d[3] = px[(y0 + y) * rgba->pitch + (x0 + x) * 4 + 3];
      }
    }
    // The trimmed margins are kept as offsets, so the picture can be put back where it stood in
    // its cell.
    g.offsetX = x0;
    g.offsetY = y0;
    Place(g, block, w, h);
  }
  SDL_FreeSurface(rgba);
  return g;
}

// Packs glyphs left to right on shelves, with a gap of one pixel between them. A shelf is as high
// as its tallest glyph; when the width runs out, the next shelf starts below it.
void FontAtlas::Place(Glyph& g, const std::vector<uint8_t>& rgba, int w, int h) {
  if (shelfX_ + w + 1 > texture_->width()) {
    shelfX_ = 1;
    shelfY_ += shelfHeight_ + 1;
    shelfHeight_ = 0;
  }
  while (shelfY_ + h + 1 > texture_->height()) {
    // Height doubles while the result stays within the limit: an atlas for size 40 starts at 320
    // and stops at 2560, because 5120 would exceed 4096. A glyph that no longer fits keeps its
    // advance, so the text around it does not shift.
    if (texture_->height() * 2 > kMaxAtlasHeight) {
      Log::Warning("ui: a font atlas is full; some glyphs are not drawn");
      g.width = g.height = 0;
      return;
    }
    texture_->Resize(texture_->width(), texture_->height() * 2);
  }
  g.x = shelfX_;
  g.y = shelfY_;
  g.width = w;
  g.height = h;
  texture_->SetPixels(g.x, g.y, w, h, rgba.data());
  shelfX_ += w + 1;
  shelfHeight_ = std::max(shelfHeight_, h);
}

// ---- UTF-8 ---------------------------------------------------------------------

void DecodeUtf8(std::string_view s, std::vector<char32_t>& out) {
  // Replaces the old contents of `out` but lets the vector keep its capacity for reuse.
  out.clear();
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    // The first byte tells how many bytes follow and holds the top bits. C3 A9 starts with 3, and
    // (3 << 6) | 0x29 gives E9.
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      // A continuation byte without a start, or a byte from F8 up, gives one replacement
      // character.
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The replacement stands for the whole unfinished rest: a text ending in E2 82 gets one, not
    // two.
    if (i + static_cast<size_t>(extra) >= s.size()) {  // cut short
      out.push_back(0xFFFD);
      break;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Steps over the first byte only, so the byte that broke the sequence is read afresh: C3 41
      // gives a replacement and then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
}

void FontDesc::DescribeFields(FieldList<FontDesc>& f) { f.Add("file", &FontDesc::file); }

}  // namespace qd
