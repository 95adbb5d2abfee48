#pragma once
// What the web page (web/index.html) and its browser tests may ask the running game:
// saved values, the scene, the time scale, where the consent dialog's accept button is.
// On the desktop there is no page and this does nothing.
namespace qd {
class World;
}

namespace qd::app {

// Lets the page ask about `world` from now on; `world` must outlive the page's questions.
void ShowToPage(World& world);

}  // namespace qd::app
