// The page's questions to the running game (see page_bridge.h), as functions the page
// calls by name (Module.ccall).
#include <emscripten.h>

#include <string>
#include <string_view>

#include "app/page_bridge.h"
#include "engine/content/scene_manager.h"
#include "engine/core/prefs.h"
#include "engine/core/transform.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/services/consent_dialog_screen.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/player/PlayerCtrl.h"
#include "game/ui/MenuController.h"
#include "game/ui/PauseMenu.h"

namespace qd::app {
namespace {

World*& ShownWorld() {
  static World* world = nullptr;
  return world;
}

// The accept button's centre in drawable pixels from the bottom-left, while the dialog is open.
bool AcceptButtonCentre(Vec2& centre) {
  World* world = ShownWorld();
  if (world == nullptr) return false;
  const ConsentDialogScreen* screen = world->FindObjectOfType<ConsentDialogScreen>();
  if (screen == nullptr || !screen->isOpen()) return false;
  const Button* accept = screen->button("accept");
  const RectTransform* rect = accept != nullptr ? accept->GetComponent<RectTransform>() : nullptr;
  if (rect == nullptr) return false;
  centre = rect->screenRect().center();
  return true;
}

// The object at `path` ("PauseCanvas/Pause/Panel/Haptics": a root object, then the path
// below it) while it is shown; null otherwise.
const GameObject* ShownObject(const char* path) {
  World* world = ShownWorld();
  if (world == nullptr || path == nullptr) return nullptr;
  const std::string_view whole(path);
  const size_t slash = whole.find('/');
  GameObject* root = world->Find(whole.substr(0, slash));
  if (root == nullptr) return nullptr;
  const Transform* at = slash == std::string_view::npos ? &root->transform() : root->transform().Find(whole.substr(slash + 1));
  return at != nullptr && at->gameObject().activeInHierarchy() ? &at->gameObject() : nullptr;
}

// The screen rectangle of the widget at `path` in drawable pixels from the bottom-left,
// while it is shown.
bool WidgetRect(const char* path, Rect& out) {
  const GameObject* widget = ShownObject(path);
  const RectTransform* rect = widget != nullptr ? widget->GetComponent<RectTransform>() : nullptr;
  if (rect == nullptr) return false;
  out = rect->screenRect();
  return true;
}

// The centre of the widget at `path` in drawable pixels from the bottom-left, while it is shown.
bool WidgetCentre(const char* path, Vec2& centre) {
  Rect r;
  if (!WidgetRect(path, r)) return false;
  centre = r.center();
  return true;
}

// The Text at `path`, or null while it is not shown.
const Text* ShownText(const char* path) {
  const GameObject* widget = ShownObject(path);
  return widget != nullptr ? widget->GetComponent<Text>() : nullptr;
}

}  // namespace

void ShowToPage(World& world) { ShownWorld() = &world; }

}  // namespace qd::app

extern "C" {

// A saved integer ("MaxPassedLevel"), or `fallback` when there is none.
EMSCRIPTEN_KEEPALIVE int qd_saved_int(const char* key, int fallback) { return qd::Prefs::GetInt(key, fallback); }

// 1 when a saved string exists under `key` ("EM_KESTR_CONSENT").
EMSCRIPTEN_KEEPALIVE int qd_has_saved(const char* key) { return qd::Prefs::HasKey(key) ? 1 : 0; }

// 1 when the saves last beyond the page (the preference store has its file).
EMSCRIPTEN_KEEPALIVE int qd_saves_kept() { return qd::Prefs::Store().persistent() ? 1 : 0; }

// The scene being played ("Loading", "SampleScene").
EMSCRIPTEN_KEEPALIVE const char* qd_scene() { return qd::SceneManager::ActiveSceneName().c_str(); }

// The game's time scale: below 1 while the player aims.
EMSCRIPTEN_KEEPALIVE float qd_time_scale() { return qd::Time::timeScale(); }

// The page's tab was hidden and is shown again (the page stopped the loop meanwhile): the
// next frame sees the game return from the background, and the window loop does not count
// the time away as the game's.
EMSCRIPTEN_KEEPALIVE void qd_returned_from_background() {
  if (qd::World* world = qd::app::ShownWorld()) world->input().ReturnedFromBackground();
}

// The widget at `path` (as for qd_widget_x) as "x y width height" in drawable pixels from
// the bottom-left; empty while it is not shown.
EMSCRIPTEN_KEEPALIVE const char* qd_widget_rect(const char* path) {
  static std::string answer;
  answer.clear();
  if (qd::Rect r; qd::app::WidgetRect(path, r)) {
    answer = std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) + " " +
             std::to_string(r.height);
  }
  return answer.c_str();
}

// 1 while the start screen is up and waits for its tap.
EMSCRIPTEN_KEEPALIVE int qd_start_screen_up() {
  qd::World* world = qd::app::ShownWorld();
  const qd::MenuController* menu = world != nullptr ? world->FindObjectOfType<qd::MenuController>() : nullptr;
  return menu != nullptr && menu->StartMenuWaiting() ? 1 : 0;
}

// 1 once a press would start the aim: the player stands at a stop and takes presses.
EMSCRIPTEN_KEEPALIVE int qd_aim_possible() {
  qd::World* world = qd::app::ShownWorld();
  const qd::PlayerCtrl* player = world != nullptr ? world->FindObjectOfType<qd::PlayerCtrl>() : nullptr;
  return player != nullptr && player->isActiveAndEnabled() && player->TakesAimPresses() ? 1 : 0;
}

// 1 while the game stands paused with its pause panel up.
EMSCRIPTEN_KEEPALIVE int qd_paused() {
  qd::World* world = qd::app::ShownWorld();
  const qd::PauseMenu* pause = world != nullptr ? world->FindObjectOfType<qd::PauseMenu>() : nullptr;
  return pause != nullptr && pause->isPaused() ? 1 : 0;
}

// The share of the screen's width and height the 3D view was last drawn at.
EMSCRIPTEN_KEEPALIVE float qd_scene_scale() {
  qd::World* world = qd::app::ShownWorld();
  return world != nullptr ? qd::RenderSystem::Of(*world).lastFrame().sceneScale : 1.0f;
}

// Frames run so far.
EMSCRIPTEN_KEEPALIVE double qd_frames() { return static_cast<double>(qd::Time::frameCount()); }

// The consent dialog's accept button, x or y of its centre in drawable pixels from the
// bottom-left; -1 while no dialog is open.
EMSCRIPTEN_KEEPALIVE float qd_consent_accept_x() {
  qd::Vec2 c;
  return qd::app::AcceptButtonCentre(c) ? c.x : -1.0f;
}
EMSCRIPTEN_KEEPALIVE float qd_consent_accept_y() {
  qd::Vec2 c;
  return qd::app::AcceptButtonCentre(c) ? c.y : -1.0f;
}

// The widget at `path` (root object, then the path below it), x or y of its centre in
// drawable pixels from the bottom-left; -1 while it is not shown.
EMSCRIPTEN_KEEPALIVE float qd_widget_x(const char* path) {
  qd::Vec2 c;
  return qd::app::WidgetCentre(path, c) ? c.x : -1.0f;
}
EMSCRIPTEN_KEEPALIVE float qd_widget_y(const char* path) {
  qd::Vec2 c;
  return qd::app::WidgetCentre(path, c) ? c.y : -1.0f;
}

// What the text at `path` reads; empty while it is not shown.
EMSCRIPTEN_KEEPALIVE const char* qd_text(const char* path) {
  const qd::Text* text = qd::app::ShownText(path);
  return text != nullptr ? text->text.c_str() : "";
}
}
