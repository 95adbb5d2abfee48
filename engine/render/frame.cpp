/*
 * Resets a frame and works out from its data which draws it takes. The post predicates and the
 * size helper feed CountDrawCalls, and the GL backend calls them too while drawing. A changed
 * condition here therefore alters both the picture and the figures.
 */
#include "engine/render/frame.h"

#include <algorithm>
#include <cmath>

#include "engine/render/mesh.h"

namespace qd {

// Sizes, matrices, colours and settings keep their last values until overwritten.
void FrameData::Clear() {
  hasCamera = hasBackground = hasLight = shadows = post = false;
  instances.clear();
  opaque.clear();
  transparent.clear();
  shadowInstances.clear();
  shadowGround.clear();
  shadowCasters.clear();
  effects.clear();
  overlay.Clear();
}

bool PostFilterDraws(const FrameData& frame) { return frame.post && !(frame.colorFilter == Color::White()); }
bool PostVignetteDraws(const FrameData& frame) { return frame.post && frame.vignetteIntensity > 0; }
bool PostInOneDraw(const FrameData& frame) {
  const Color& v = frame.vignetteColor;
  // Fading to black only scales a pixel, so it fits the filter's multiply; another colour must be
  // blended in.
  return PostFilterDraws(frame) && PostVignetteDraws(frame) && v.r == 0 && v.g == 0 && v.b == 0;
}

int ScaledSceneSize(int screenPixels, float sceneScale) {
  // The negated test sends NaN to full size too.
  if (!(sceneScale < 1.0f)) return screenPixels;
  // 1080 at 0.75 gives 810; a tiny scale still leaves one pixel.
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(screenPixels) * sceneScale)));
}

bool SceneDrawnScaled(const FrameData& frame) {
  return frame.hasCamera &&
         (ScaledSceneSize(frame.width, frame.sceneScale) < frame.width ||
          ScaledSceneSize(frame.height, frame.sceneScale) < frame.height);
}

RenderStats CountDrawCalls(const FrameData& frame) {
  RenderStats s;
  if (frame.hasCamera) {
    if (frame.shadows) s.shadowDrawCalls = static_cast<int>(frame.shadowCasters.size());
    s.drawCalls += s.shadowDrawCalls;
    if (frame.hasBackground) ++s.drawCalls;
    for (const auto* list : {&frame.opaque, &frame.transparent}) {
      for (const DrawBatch& b : *list) {
        ++s.batches;
        s.instances += static_cast<int>(b.instanceCount);
        // Six indices drawn ten times count as 6 / 3 * 10 = 20.
        s.triangles += static_cast<int>(b.mesh->GetTriangles(b.subMesh).size() / 3 * b.instanceCount);
      }
    }
    s.drawCalls += static_cast<int>(frame.opaque.size() + frame.transparent.size());
    if (!frame.effects.empty()) ++s.drawCalls;
    // Tested first: the stretch replaces the post draws, even when both effects are on.
    if (SceneDrawnScaled(frame)) {
      ++s.drawCalls;  // the stretch, post effects included
    } else if (PostInOneDraw(frame)) {
      ++s.drawCalls;
    } else if (frame.post) {
      s.drawCalls += (PostFilterDraws(frame) ? 1 : 0) + (PostVignetteDraws(frame) ? 1 : 0);
    }
  }
  s.overlayDrawCalls = static_cast<int>(frame.overlay.commands().size());
  s.drawCalls += s.overlayDrawCalls;
  return s;
}

}  // namespace qd
