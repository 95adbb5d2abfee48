/*
 * Registers the animation module's asset kinds and its component. Each asset kind gets a loader
 * that runs the matching builder and passes a failure on to the asset context; controllers also
 * load the clips they name through that context.
 */
#include "engine/animation/animation_components.h"

#include <string>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/assets.h"

namespace qd {
namespace {

// Clips and controllers described in content files. A builder's refusal lands on the
// element of the description it names.
void RegisterAnimationAssets() {
  Assets::RegisterKind<AnimationClipDesc, AnimationClip>(
      [](const AnimationClipDesc& d, AssetContext& ctx) -> std::shared_ptr<const AnimationClip> {
        BuildError error;
        // Passing `error` keeps BuildClip from logging the problem itself, so it is reported
        // through the context instead.
        auto clip = BuildClip(d, &error);
        if (!clip) ctx.Error(error.place, error.reason);
        return clip;
      });
  Assets::RegisterKind<AnimatorControllerDesc, AnimatorController>(
      [](const AnimatorControllerDesc& d, AssetContext& ctx) -> std::shared_ptr<const AnimatorController> {
        // Holds `ctx` by reference, so it must not be called after this loader returns.
        auto findClip = [&ctx](std::string_view name) { return ctx.Load<AnimationClip>(name); };
        BuildError error;
        auto controller = BuildController(d, findClip, &error);
        if (!controller) ctx.Error(error.place, error.reason);
        return controller;
      });
}

}  // namespace

void RegisterAnimationComponents() {
  RegisterAnimationAssets();
  RegisterComponent<Animator>();
}

}  // namespace qd
