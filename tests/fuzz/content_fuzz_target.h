#pragma once
// The content loader's fuzz target: one input is one content file of one kind, loaded as the
// game would load it. Shared by libFuzzer (content_fuzz_libfuzzer.cpp) and the seeded
// mutation driver (content_fuzz_driver.cpp).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace qd::fuzz {

// Every kind of content file the game reads. Chain: a template written as kChainFiles files,
// each naming the next where its text says "FuzzChain/next", loaded from the first.
enum class Kind { Scene, Template, LevelConfig, Clip, Animator, TextStyle, Sound, Chain, Material, Font, Count };
inline constexpr int kChainFiles = 64;  // past the loader's nesting limit
inline constexpr int kKindCount = static_cast<int>(Kind::Count);
[[nodiscard]] std::string_view KindName(Kind kind);  // also the seed corpus folder's name

// Copies the game's content from `gameContent` into a scratch folder and registers every
// component class and asset kind. Once per process.
void Setup(const std::filesystem::path& gameContent);

// ErredInPlay: a scene loaded and then logged an error in its first frames, a problem the
// load could not see (the content may still have a fault to be found at load).
enum class Outcome { Loaded, Refused, ErredInPlay };

// Writes `text` as the file of `kind` and loads it (a scene also plays a few frames). Crashes,
// sanitizer reports and hangs are what a fuzzer looks for; a refused load must name each
// problem's file and reason, and abort() is called when it does not.
Outcome LoadOne(Kind kind, std::string_view text);
// The first error line of the last input that erred in play.
[[nodiscard]] const std::string& LastPlayError();

}  // namespace qd::fuzz
