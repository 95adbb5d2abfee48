#pragma once
// Makes the render components known by name to the content loader.
namespace qd {
void RegisterRenderComponents();
}
