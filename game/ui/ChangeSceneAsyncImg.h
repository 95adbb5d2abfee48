#pragma once
// The loading scene's screen: it opens the game once the player has completed the privacy
// consent dialog (or closed it without an answer, GPDR::ConsentDismissed). When it starts it
// asks for that every 2 seconds, waits one
// second more, then loads `sceneName` in the background, showing the progress as an image's
// fill amount and a percentage, and switches to it as soon as the load is ready.
//
// ChangeScene(name) loads another scene the same way but holds it back at 0.9 ("100%",
// then "PRESS SPACE TO CONTINUE") until the space key goes down.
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

  // The running load (none before the consent gate opened).
  [[nodiscard]] const AsyncOperation& operation() const { return sceneAO; }

 private:
  Routine LoadingSceneRealProgress(std::string sceneName, bool autoLoad);

  AsyncOperation sceneAO;
  Ref<GameObject> loadingUI;  // may be empty
  Ref<Image> loadingProgbar;
  Ref<Text> loadingText;  // may be empty (then only the fill shows the progress)
  std::string percent_;   // the last percentage written, reused
  static constexpr float LOAD_READY_PERCENTAGE = 0.9f;
};

}  // namespace qd
