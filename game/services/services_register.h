#pragma once
// Makes the consent, analytics and social components known to the content loader by name.

namespace qd {

void RegisterServicesGameComponents();

}  // namespace qd
