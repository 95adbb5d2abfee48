#pragma once
// The loading scene's screen: it opens the game once the player has completed the privacy
// consent dialog (or closed it without an answer, GPDR::ConsentDismissed). When it starts it
// asks for that every 2 seconds, waits one second more, then lets the scene `sceneName` in
// as soon as it is ready. The scene is read and built in the background from the start,
// while the screen waits, so that the switch comes right after the wait; the progress of
// that real work (reading the files, building the scene) shows all along as an image's
// fill amount and a percentage, "100%" once the scene stands ready.
//
// ChangeScene(name) loads another scene the same way but holds it back at 0.9 ("100%",
// then, once the wait is over, "PRESS SPACE TO CONTINUE") until the space key goes down.
#include <string>
#include <string_view>

#include "engine/content/scene_manager.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace qd {

class Image;
class Text;

// "46%" for a progress just above 0.45: the smallest whole number not below progress × 100.
// Writes into `out` (kept by the caller, so a steady frame does not allocate).
void LoadingPercentText(float progress, std::string& out);

class ChangeSceneAsyncImg final : public Component {
  QD_COMPONENT(ChangeSceneAsyncImg)

 public:
  std::string sceneName = "SampleScene";  // loaded at start and by AutoLoadTrigger

  static void DescribeFields(FieldList<ChangeSceneAsyncImg>& f);

  // Shows the loading screen and loads `sceneName`, waiting for the space key at the end.
  void ChangeScene(std::string_view sceneName);
  // Loads `sceneName` (the setting) and switches as soon as it is ready, as at start.
  void AutoLoadTrigger();

  void Start() override;
  void Update() override;

  // The running load (started as the screen appears, let in after the consent and the wait).
  [[nodiscard]] const AsyncOperation& operation() const { return sceneAO; }

 private:
  Routine LoadingSceneRealProgress(std::string sceneName, bool autoLoad);
  // The fill and the text for `load`; `readyText` once it is ready. True once it is.
  bool ShowProgress(const AsyncOperation& load, std::string_view readyText);

  AsyncOperation sceneAO;
  AsyncOperation waiting_;    // a load read ahead while its routine waits (shown by Update)
  Ref<GameObject> loadingUI;  // may be empty
  Ref<Image> loadingProgbar;
  Ref<Text> loadingText;  // may be empty (then only the fill shows the progress)
  std::string percent_;   // the last percentage written, reused
  static constexpr float LOAD_READY_PERCENTAGE = 0.9f;
};

}  // namespace qd
