#pragma once
// Small helpers that lay out the service screens' widgets in code (internal to services).
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/math/math.h"

namespace qd {

class Canvas;
class Image;
class Text;

namespace screen_widgets {

struct Place {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 anchored{0, 0};
  Vec2 size{100, 100};
  Vec2 pivot{0.5f, 0.5f};
};

// A root screen canvas laid out for 720×1280 (fitted whole into any window), drawn over
// the game's own (sortingOrder).
Canvas& MakeCanvas(GameObject& object, int sortingOrder);
GameObject& MakeWidget(GameObject& parent, std::string name, const Place& place);
Image& MakeImage(GameObject& parent, std::string name, const Place& place, Color color);
Text& MakeText(GameObject& parent, std::string name, const Place& place, std::string_view text, int fontSize,
               Vec2 alignment, Color color = Color::White());
// Breaks `text` at spaces into lines of at most `lineChars` characters (longer words stay
// whole): text widgets do not wrap by themselves.
[[nodiscard]] std::string WrapLines(std::string_view text, std::size_t lineChars);

}  // namespace screen_widgets
}  // namespace qd
