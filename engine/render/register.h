#pragma once
// Makes the render components known by name to the content loader, and puts the
// built-in meshes and the material kind into the asset store (RegisterRenderAssets).
namespace qd {
void RegisterRenderComponents();
}
