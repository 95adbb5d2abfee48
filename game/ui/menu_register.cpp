/*
 * Passes the menu and loading-screen component types to RegisterComponent, one call per type, in a
 * single function; only the type is given, no name is spelled out, and a further component joins
 * with one more call.
 */
#include "game/ui/menu_register.h"

#include "engine/core/component.h"
#include "game/ui/AimHint.h"
#include "game/ui/ChangeSceneAsync.h"
#include "game/ui/ChangeSceneAsyncImg.h"
#include "game/ui/CharacterMenu.h"
#include "game/ui/ComboFever.h"
#include "game/ui/MenuController.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/SettingsToggle.h"

namespace qd {

void RegisterMenuGameComponents() {
  RegisterComponent<MenuController>();
  RegisterComponent<AimHint>();
  RegisterComponent<CharacterMenu>();
  RegisterComponent<ComboFever>();
  RegisterComponent<PauseMenu>();
  RegisterComponent<SettingsToggle>();
  RegisterComponent<ChangeSceneAsyncImg>();  // the loading screens
  RegisterComponent<ChangeSceneAsync>();
}

}  // namespace qd
