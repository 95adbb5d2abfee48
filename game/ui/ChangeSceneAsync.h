#pragma once
// A plain loading screen started by a call: ChangeScene(name) shows it with "LOADING...",
// loads the scene in the background with the progress on a slider, and holds the loaded
// scene back ("PRESS SPACE TO CONTINUE") until the space key goes down.
#include <string>
#include <string_view>

#include "engine/content/scene_manager.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace qd {

class Slider;
class Text;

class ChangeSceneAsync final : public Component {
  QD_COMPONENT(ChangeSceneAsync)

 public:
  static void DescribeFields(FieldList<ChangeSceneAsync>& f);

  void ChangeScene(std::string_view sceneName);

  [[nodiscard]] const AsyncOperation& operation() const { return sceneAO; }

 private:
  Routine LoadingSceneRealProgress(std::string sceneName, bool autoLoad);

  AsyncOperation sceneAO;
  Ref<GameObject> loadingUI;
  Ref<Slider> loadingProgbar;
  Ref<Text> loadingText;
  static constexpr float LOAD_READY_PERCENTAGE = 0.9f;
};

}  // namespace qd
