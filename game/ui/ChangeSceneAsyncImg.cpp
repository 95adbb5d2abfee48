#include "game/ui/ChangeSceneAsyncImg.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/services/GPDR.h"

namespace qd {

namespace {
constexpr float kConsentPollSec = 2;
constexpr float kBeforeLoadSec = 1;
}  // namespace

void LoadingPercentText(float progress, std::string& out) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(std::ceil(progress * 100))).ptr;
  out.assign(digits, end);
  out.push_back('%');
}

void ChangeSceneAsyncImg::DescribeFields(FieldList<ChangeSceneAsyncImg>& f) {
  f.Add("loadingUI", &ChangeSceneAsyncImg::loadingUI)
      .Add("loadingProgbar", &ChangeSceneAsyncImg::loadingProgbar)
      .Add("loadingText", &ChangeSceneAsyncImg::loadingText)
      .Add("sceneName", &ChangeSceneAsyncImg::sceneName)
      .Method("AutoLoadTrigger", &ChangeSceneAsyncImg::AutoLoadTrigger);
}

void ChangeSceneAsyncImg::Start() { StartCoroutine(LoadingSceneRealProgress(sceneName, true)); }

void ChangeSceneAsyncImg::Update() {
  if (!waiting_.isDone() && !waiting_.allowSceneActivation()) (void)ShowProgress(waiting_, "100%");
}

void ChangeSceneAsyncImg::ChangeScene(std::string_view name) {
  if (GameObject* ui = loadingUI.Get()) ui->SetActive(true);
  StartCoroutine(LoadingSceneRealProgress(std::string(name), false));
}

void ChangeSceneAsyncImg::AutoLoadTrigger() { StartCoroutine(LoadingSceneRealProgress(sceneName, true)); }

bool ChangeSceneAsyncImg::ShowProgress(const AsyncOperation& load, std::string_view readyText) {
  const float progress = load.progress();
  const bool ready = progress >= LOAD_READY_PERCENTAGE;
  if (Image* bar = loadingProgbar.Get()) bar->fillAmount = ready ? 1.0f : progress;
  Text* text = loadingText.Get();
  if (text == nullptr) return ready;
  // Written only when it changes, so a waiting screen does not lay its text out anew.
  std::string_view shown = readyText;
  if (!ready) {
    LoadingPercentText(progress, percent_);
    shown = percent_;
  }
  if (text->text != shown) text->text.assign(shown);
  return ready;
}

Routine ChangeSceneAsyncImg::LoadingSceneRealProgress(std::string name, bool autoLoad) {
  // Read and built ahead, held back until the gate and the wait below are over.
  sceneAO = SceneManager::LoadSceneAsync(name);
  sceneAO.SetAllowSceneActivation(false);
  // This routine's own handle: `sceneAO` may be replaced by a later load.
  AsyncOperation load = sceneAO;
  waiting_ = load;

  // A dialog closed without an answer lets the game go on without consent for this run
  // (otherwise the player would be left on this screen for good).
  while (!GPDR::CheckConsent() && !GPDR::ConsentDismissed()) co_await WaitForSeconds{kConsentPollSec};
  co_await WaitForSeconds{kBeforeLoadSec};

  waiting_ = AsyncOperation();
  if (autoLoad) load.SetAllowSceneActivation(true);
  const std::string_view readyText = autoLoad ? std::string_view("100%") : std::string_view("PRESS SPACE TO CONTINUE");
  while (!load.isDone()) {
    const bool ready = ShowProgress(load, readyText);
    if (ready && !autoLoad && world().input().GetKeyDown(Key::Space)) load.SetAllowSceneActivation(true);
    co_await NextFrame{};
  }
}

}  // namespace qd
