#pragma once
// Reports the level's progression to the analytics SDK: a "complete" event when a level is
// solved and a "start" event at every reset of the player, each named "Level " + the
// current level number and carrying the level's score at that moment.
//
// The SDK is started at creation only when the player allowed analytics (preference
// "ANAL" not 0); otherwise the events go to an SDK that drops them. No event is sent at
// the game's start: the player's start-up is not a reset.
#include <string>

#include "engine/core/component.h"
#include "engine/services/event_queue.h"

namespace qd {

class GameAnal final : public Component {
  QD_COMPONENT(GameAnal)

 public:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void LevelSolved();
  void PlayerStart();
  void SendProgression(ProgressionStatus status);

  std::string progressionName_;  // reused for every event
};

}  // namespace qd
