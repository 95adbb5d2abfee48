/*
 * Loads the fonts, then registers the interface's component types one by one; a new type needs its
 * own line here. Graphic has none, being abstract and so impossible to create by itself.
 */
#include "engine/ui/register.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace qd {

void RegisterUiComponents() {
  RegisterFonts();
  RegisterComponent<RectTransform>();
  RegisterComponent<Canvas>();
  RegisterComponent<CanvasGroup>();
  RegisterComponent<Text>();
  RegisterComponent<Image>();
  RegisterComponent<Slider>();
  RegisterComponent<Outline>();
  RegisterComponent<Button>();
  RegisterComponent<Toggle>();
}

}  // namespace qd
