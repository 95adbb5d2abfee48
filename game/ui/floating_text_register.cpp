/*
 * Registers the floating-text components and style-list kind; it has to run before content that
 * uses them loads.
 */
#include "game/ui/floating_text_register.h"

#include <memory>

#include "engine/core/assets.h"
#include "engine/core/component.h"
#include "game/ui/FloatingText.h"
#include "game/ui/FloatingTextComponent.h"
#include "game/ui/ScriptableTextTypeList.h"

namespace qd {

void RegisterFloatingTextGameComponents() {
  RegisterComponent<FloatingText>();
  RegisterComponent<FloatingTextComponent>();
  // The described form and the finished asset are one type, so building is a plain copy.
  Assets::RegisterKind<ScriptableTextTypeList, ScriptableTextTypeList>(
      [](const ScriptableTextTypeList& d, AssetContext&) -> std::shared_ptr<const ScriptableTextTypeList> {
        return std::make_shared<const ScriptableTextTypeList>(d);
      });
}

}  // namespace qd
