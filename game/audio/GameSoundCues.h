#pragma once
// Sounds for what the game's events tell: the player's fall (once per death, however many
// enemies fired), a boss's entrance when the runner stops in the boss section, the cheer of
// a solved level and the click of every pressed button. The other sounds are played where
// they happen (presses and shots by the player, hits and shots by the enemies, blasts).
#include "engine/core/component.h"

namespace qd {

class GameSoundCues final : public Component {
  QD_COMPONENT(GameSoundCues)

 public:
  static void DescribeFields(FieldList<GameSoundCues>& f);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void PlayerDied(bool died);
  void EnteredSection();
  void LevelSolved();
  void Clicked();

  bool playerDown = false;
};

}  // namespace qd
