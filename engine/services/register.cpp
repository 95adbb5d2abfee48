/*
 * Registers the consent dialog and interstitial screens as engine components, both in one call.
 */
#include "engine/services/register.h"

#include "engine/core/component.h"
#include "engine/services/consent_dialog_screen.h"
#include "engine/services/interstitial_screen.h"

namespace qd {

void RegisterServicesComponents() {
  RegisterComponent<ConsentDialogScreen>();
  RegisterComponent<InterstitialScreen>();
}

}  // namespace qd
