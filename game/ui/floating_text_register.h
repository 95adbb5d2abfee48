#pragma once
// Makes the floating-text classes known to the content loader: the FloatingText manager
// and FloatingTextComponent by name, and the style lists as the asset kind "textstyle"
// (content/textstyles/<name>.json).

namespace qd {

void RegisterFloatingTextGameComponents();

}  // namespace qd
