#pragma once
// The character screen's chooser: one character at a time, worn by the player's model
// behind the screen as a preview, with its name, whether it is chosen, free to choose or
// locked (and then the total score that unlocks it), and buttons to step through the list
// and to choose. The buttons call PreviousCharacter, NextCharacter and ChooseCharacter by
// name. Opening the screen starts on the chosen character; closing it dresses the model in
// the chosen one again.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qd {

class Button;
class Image;
class PlayerLook;
class Text;

class CharacterMenu final : public Component {
  QD_COMPONENT(CharacterMenu)

 public:
  Ref<Text> nameText;
  Ref<Text> statusText;   // "CHOSEN", "TAP CHOOSE TO RUN AS HIM", "LOCKED: ..."
  Ref<Text> counterText;  // "2 / 5"
  Ref<Button> chooseButton;
  Ref<Text> chooseLabel;
  Ref<Image> chooseFace;  // dimmed while there is nothing to choose

  static void DescribeFields(FieldList<CharacterMenu>& f);

  void PreviousCharacter();
  void NextCharacter();
  // Chooses the character shown, when it is unlocked.
  void ChooseCharacter();
  [[nodiscard]] int shown() const { return shown_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  [[nodiscard]] PlayerLook* Look() const;
  void Step(int by);
  void Show();

  int shown_ = 0;
  float faceAlpha_ = -1;  // the choose button's face alpha as the content has it
};

}  // namespace qd
