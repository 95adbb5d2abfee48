#pragma once
// Makes the consent, analytics and social components, the loading screens and the
// prototype weapons known to the content loader by name.

namespace qd {

void RegisterServicesGameComponents();

}  // namespace qd
