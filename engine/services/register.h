#pragma once
// Makes the service screens (the consent dialog and the interstitial panel) known to the
// content loader by name.

namespace qd {

void RegisterServicesComponents();

}  // namespace qd
