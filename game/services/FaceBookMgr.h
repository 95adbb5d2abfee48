#pragma once
// The social SDK: started at creation when the player allowed analytics (preference
// "ANAL" not 0), then told that the app was activated. Offers the level-achieved app event
// for the scene ("fb_mobile_level_achieved"); no game code sends it.
#include <string_view>

#include "game/core/MySingleton.h"

namespace qd {

class FaceBookMgr final : public MySingleton<FaceBookMgr> {
  QD_COMPONENT(FaceBookMgr)

 public:
  static constexpr std::string_view LevelAchievedEvent = "fb_mobile_level_achieved";

  // Sends "fb_mobile_level_achieved" with "fb_content_id" = content, "fb_description" =
  // descrption and "fb_success" = "1" or "0", and no value to sum.
  void PostLevelEvent(std::string_view content, std::string_view descrption, bool _success);

  void Awake() override;

 private:
  // Given to the SDK; static, so a late call from it never reaches a destroyed manager.
  static void InitCallback();
  static void OnHideUnity(bool isGameShown);
};

}  // namespace qd
