/*
 * Steps through the characters of the player's PlayerLook and dresses the player's model in the
 * one shown as a preview. Stepping changes shown_, choosing changes the choice held by PlayerLook,
 * and both end in Show, which redraws the widgets from those two values. PlayerLook is looked up
 * anew for each call, and without one the calls leave the screen as it is.
 */
#include "game/ui/CharacterMenu.h"

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/player/PlayerCtrl.h"
#include "game/player/PlayerLook.h"

namespace qd {

void CharacterMenu::DescribeFields(FieldList<CharacterMenu>& f) {
  f.Add("nameText", &CharacterMenu::nameText)
      .Add("statusText", &CharacterMenu::statusText)
      .Add("counterText", &CharacterMenu::counterText)
      .Add("chooseButton", &CharacterMenu::chooseButton)
      .Add("chooseLabel", &CharacterMenu::chooseLabel)
      .Add("chooseFace", &CharacterMenu::chooseFace)
      .Method("PreviousCharacter", &CharacterMenu::PreviousCharacter)
      .Method("NextCharacter", &CharacterMenu::NextCharacter)
      .Method("ChooseCharacter", &CharacterMenu::ChooseCharacter);
}

PlayerLook* CharacterMenu::Look() const {
  PlayerCtrl* player = PlayerCtrl::Instance();
  return player != nullptr ? player->GetComponent<PlayerLook>() : nullptr;
}

void CharacterMenu::OnEnable() {
  const PlayerLook* look = Look();
  shown_ = look != nullptr ? look->Chosen() : 0;
  Show();
}

void CharacterMenu::OnDisable() {
  // A preview ends with the screen: the player runs as the chosen one.
  if (PlayerLook* look = Look()) look->Wear(look->Chosen());
}

void CharacterMenu::PreviousCharacter() { Step(-1); }
void CharacterMenu::NextCharacter() { Step(1); }

void CharacterMenu::Step(int by) {
  const PlayerLook* look = Look();
  if (look == nullptr || look->characters.empty()) return;
  const int count = static_cast<int>(look->characters.size());
  // The second % brings a negative remainder back into range: with 5 characters, stepping back
  // from 0 gives -1 % 5 = -1, then (-1 + 5) % 5 = 4. count is an int because an unsigned size
  // would turn the -1 into a huge number first.
  shown_ = ((shown_ + by) % count + count) % count;
  Show();
}

void CharacterMenu::ChooseCharacter() {
  PlayerLook* look = Look();
  // A refused choice changes nothing on screen; an accepted one is redrawn, so the button dims and
  // reads CHOSEN.
  if (look == nullptr || !look->Choose(shown_)) return;
  Show();
}

void CharacterMenu::Show() {
  PlayerLook* look = Look();
  if (look == nullptr || look->characters.empty()) return;
  look->Wear(shown_);
  const CharacterLook& character = look->characters[static_cast<size_t>(shown_)];
  const bool chosen = look->Chosen() == shown_;
  const bool unlocked = look->Unlocked(shown_);
  if (Text* t = nameText.Get()) t->text = character.name;
  if (Text* t = counterText.Get()) {
    t->text = std::to_string(shown_ + 1) + " / " + std::to_string(look->characters.size());
  }
  if (Text* t = statusText.Get()) {
    if (chosen) {
      t->text = "YOUR CHARACTER";
    } else if (unlocked) {
      t->text = "UNLOCKED";
    } else {
      t->text = "LOCKED: NEEDS " + std::to_string(character.unlockScore) + " TOTAL\nYOU HAVE " +
                std::to_string(PlayerLook::TotalScore());
    }
  }
  if (Button* b = chooseButton.Get()) b->interactable = unlocked && !chosen;
  if (Image* face = chooseFace.Get()) {
    // Read once, while it is still -1. Reading it at each redraw would take an already dimmed
    // alpha as the base: 1 would become 0.35, then about 0.12.
    if (faceAlpha_ < 0) faceAlpha_ = face->color.a;
    face->color.a = unlocked && !chosen ? faceAlpha_ : faceAlpha_ * 0.35f;
  }
  if (Text* t = chooseLabel.Get()) t->text = chosen ? "CHOSEN" : (unlocked ? "CHOOSE" : "LOCKED");
}

}  // namespace qd
