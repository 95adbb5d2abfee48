#include "tests/fuzz/content_fuzz_target.h"

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "app/register_components.h"
#include "engine/content/content.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"

namespace qd::fuzz {
namespace fs = std::filesystem;
namespace {

struct Place {
  const char* file;  // under the scratch content folder
  const char* kind;  // asset kind, or null for a scene or template
  const char* name;  // the scene, template or asset to load
};

// The level config replaces the game's own, loaded as the template the game scene copies.
constexpr Place kPlaces[kKindCount] = {
    {"scenes/FuzzScene.json", nullptr, "FuzzScene"},
    {"templates/FuzzTemplate.json", nullptr, "FuzzTemplate"},
    {"templates/FuzzLevel.json", nullptr, "FuzzLevel"},
    {"clips/FuzzClip.json", "clip", "FuzzClip"},
    {"animators/FuzzAnimator.json", "animator", "FuzzAnimator"},
    {"textstyles/FuzzStyle.json", "textstyle", "FuzzStyle"},
    {"sounds/FuzzSound.json", "sound", "FuzzSound"},
    {"templates/FuzzChain/0.json", nullptr, "FuzzChain/0"},
    {"materials/FuzzMaterial.json", "material", "FuzzMaterial"},
    {"fonts/FuzzFont.json", "font", "FuzzFont"},
};

fs::path g_root;
std::string g_playError;
// Assets that modules add in code (meshes, materials, fonts): put back after each input,
// which clears the store so that no built asset outlives it.
std::vector<std::pair<std::string, std::pair<std::string, std::shared_ptr<const void>>>> g_builtIns;

// The chain's files: the text each time, with its link naming the next file (the last one's
// names a file that is not there).
void WriteChain(std::string_view text) {
  constexpr std::string_view kLink = "FuzzChain/next";
  for (int i = 0; i < kChainFiles; ++i) {
    std::string file(text);
    const std::string next = "FuzzChain/" + std::to_string(i + 1);
    for (size_t at = file.find(kLink); at != std::string::npos; at = file.find(kLink, at + next.size())) {
      file.replace(at, kLink.size(), next);
    }
    std::ofstream out(g_root / "templates" / "FuzzChain" / (std::to_string(i) + ".json"), std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
  }
}

void CheckRefusal(const LoadResult& r) {
  if (r.errors.empty()) {
    std::fprintf(stderr, "content fuzz: a load failed without naming a problem\n");
    abort();
  }
  for (const ContentError& e : r.errors) {
    if (e.file.empty() || e.reason.empty()) {
      std::fprintf(stderr, "content fuzz: a problem without its file or reason: %s\n", e.ToString().c_str());
      abort();
    }
  }
}

}  // namespace

std::string_view KindName(Kind kind) {
  static constexpr const char* kNames[kKindCount] = {"scene", "template", "level", "clip",    "animator",
                                                     "textstyle", "sound", "chain", "material", "font"};
  return kNames[static_cast<int>(kind)];
}

void Setup(const fs::path& gameContent) {
  if (!g_root.empty()) return;
  std::string pattern = (fs::temp_directory_path() / "qd_content_fuzz_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) abort();
  g_root = fs::path(pattern) / "content";
  fs::copy(gameContent, g_root, fs::copy_options::recursive);
  for (const char* folder : {"scenes", "templates", "templates/FuzzChain", "clips", "animators", "textstyles", "sounds",
                             "materials", "fonts"}) {
    fs::create_directories(g_root / folder);
  }
  Content::SetRoot(g_root.string());
  app::RegisterAllComponents();
  Prefs::OpenInMemory();
  // Above every level: nearly every input is meant to fail, and each failure would be a line.
  Log::SetConsoleLevel(static_cast<LogLevel>(static_cast<int>(LogLevel::Error) + 1));
  for (const char* kind : {"mesh", "material", "font"}) {
    for (const std::string& name : Assets::Names(kind)) g_builtIns.push_back({kind, {name, Assets::Find(kind, name)}});
  }
}

Outcome LoadOne(Kind kind, std::string_view text) {
  const Place& place = kPlaces[static_cast<int>(kind)];
  if (kind == Kind::Chain) {
    WriteChain(text);
  } else {
    std::ofstream out(g_root / place.file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  Assets::Clear();
  for (const auto& [assetKind, entry] : g_builtIns) Assets::Add(assetKind, entry.first, entry.second);
  LoadResult r;
  bool erredInPlay = false;
  {
    World world;
    if (kind == Kind::Scene) {
      r = Content::LoadScene(world, place.name);
      if (r.ok) {
        LogCapture log;
        for (int frame = 0; frame < 3; ++frame) world.Tick(1.0f / 60.0f);
        for (const LogCapture::Line& line : log.Lines()) {
          if (line.level != LogLevel::Error) continue;
          g_playError = line.text;
          erredInPlay = true;
          break;
        }
      }
    } else if (place.kind == nullptr) {
      if (Content::LoadTemplate(world, place.name, r) == nullptr && r.ok) r.ok = false;
    } else {
      if (Content::LoadAsset(place.kind, place.name, r) == nullptr && r.ok) r.ok = false;
    }
  }
  if (!r.ok) CheckRefusal(r);
  if (!r.ok) return Outcome::Refused;
  return erredInPlay ? Outcome::ErredInPlay : Outcome::Loaded;
}

const std::string& LastPlayError() { return g_playError; }

}  // namespace qd::fuzz
