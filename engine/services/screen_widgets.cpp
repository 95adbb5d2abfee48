/*
 * Builds widgets in code: each one is a child object of its parent, positioned from a Place, with
 * an image or text added on top. MakeCanvas instead equips an object the caller already has, to
 * serve as the root. MakeImage and MakeText both go through MakeWidget and return the added
 * component. WrapLines works on plain strings and has to run before MakeText, which stores its
 * text as given.
 */
#include "engine/services/screen_widgets.h"

#include <utility>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace qd::screen_widgets {

Canvas& MakeCanvas(GameObject& object, int sortingOrder) {
  Canvas& canvas = object.AddComponent<Canvas>();
  canvas.referenceResolution = {720, 1280};
  canvas.expand = true;  // the whole panel stays on screen in narrow and wide windows
  canvas.sortingOrder = sortingOrder;
  return canvas;
}

GameObject& MakeWidget(GameObject& parent, std::string name, const Place& place) {
  GameObject& o = parent.world().CreateObject(std::move(name), &parent.transform());
  RectTransform& r = o.AddComponent<RectTransform>();
  r.anchorMin = place.anchorMin;
  r.anchorMax = place.anchorMax;
  r.pivot = place.pivot;
  r.sizeDelta = place.size;
  r.SetAnchoredPosition(place.anchored);
  return o;
}

Image& MakeImage(GameObject& parent, std::string name, const Place& place, Color color) {
  Image& image = MakeWidget(parent, std::move(name), place).AddComponent<Image>();
  image.color = color;
  return image;
}

Text& MakeText(GameObject& parent, std::string name, const Place& place, std::string_view text, int fontSize,
               Vec2 alignment, Color color) {
  Text& label = MakeWidget(parent, std::move(name), place).AddComponent<Text>();
  label.text = std::string(text);
  label.fontSize = fontSize;
  label.alignment = alignment;
  label.color = color;
  // Labels opt out of raycasts, while MakeImage leaves that setting at the component's default.
  label.raycastTarget = false;
  return label;
}

// Greedy: with lineChars 9, "one two three" gives "one two" (7), then "three", since 7 + 1 + 5 is
// over 9. Lengths count bytes, and runs of spaces collapse into one break.
std::string WrapLines(std::string_view text, std::size_t lineChars) {
  std::string out;
  std::size_t lineLength = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(at, end - at);
    if (!word.empty()) {
      // A word that opens a line skips this test, so an overlong one never leaves an empty line
      // before it.
      if (lineLength > 0 && lineLength + 1 + word.size() > lineChars) {
        out.push_back('\n');
        lineLength = 0;
      } else if (lineLength > 0) {
        out.push_back(' ');
        ++lineLength;
      }
      out.append(word);
      lineLength += word.size();
    }
    at = end + 1;
  }
  return out;
}

}  // namespace qd::screen_widgets
