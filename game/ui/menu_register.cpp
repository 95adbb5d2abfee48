#include "game/ui/menu_register.h"

#include "engine/core/component.h"
#include "game/ui/AimHint.h"
#include "game/ui/MenuController.h"

namespace qd {

void RegisterMenuGameComponents() {
  RegisterComponent<MenuController>();
  RegisterComponent<AimHint>();
}

}  // namespace qd
