/*
 * Loads a scene behind a loading screen, in a coroutine that looks at the load once per frame.
 * ChangeScene sets up the screen and starts the routine, which waits a second, begins the load,
 * moves the slider and finally waits for the key.
 */
#include "game/ui/ChangeSceneAsync.h"

#include <utility>

#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace qd {

namespace {
constexpr float kBeforeLoadSec = 1;
}

void ChangeSceneAsync::DescribeFields(FieldList<ChangeSceneAsync>& f) {
  f.Add("loadingUI", &ChangeSceneAsync::loadingUI)
      .Add("loadingProgbar", &ChangeSceneAsync::loadingProgbar)
      .Add("loadingText", &ChangeSceneAsync::loadingText);
}

void ChangeSceneAsync::ChangeScene(std::string_view sceneName) {
  if (GameObject* ui = loadingUI.Get()) ui->SetActive(true);
  if (Text* text = loadingText.Get()) text->text = "LOADING...";
  // The name is copied into the routine, because the caller's view may be gone when the first wait
  // ends.
  StartCoroutine(LoadingSceneRealProgress(std::string(sceneName), false));
}

Routine ChangeSceneAsync::LoadingSceneRealProgress(std::string sceneName, bool autoLoad) {
  co_await WaitForSeconds{kBeforeLoadSec};
  sceneAO = SceneManager::LoadSceneAsync(sceneName);
  // Set before the routine first yields, so a quick load cannot switch scenes by itself.
  if (!autoLoad) sceneAO.SetAllowSceneActivation(false);
  // This routine's own handle; another ChangeScene would replace sceneAO during the loop.
  AsyncOperation load = sceneAO;
  while (!load.isDone()) {
    const float progress = load.progress();
    Slider* bar = loadingProgbar.Get();
    if (bar != nullptr) bar->SetValue(progress);
    if (progress >= LOAD_READY_PERCENTAGE) {
      // Ready means 0.9, so the bar is filled by hand: 0.45 shows as 0.45, but 0.9 as 1.
      if (bar != nullptr) bar->SetValue(1);
      if (!autoLoad) {
        if (Text* text = loadingText.Get()) text->text = "PRESS SPACE TO CONTINUE";
        if (world().input().GetKeyDown(Key::Space)) load.SetAllowSceneActivation(true);
      }
    }
    co_await NextFrame{};
  }
}

}  // namespace qd
