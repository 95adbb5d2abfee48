#pragma once
// The characters the player can run as: outfits and colours of the player's model, each
// unlocked once the stored total score reaches its `unlockScore`. The chosen one is kept in
// the preference store (Character_PPK, its index in `characters`) and worn from the start
// of every game; the character screen previews the others on the model itself.
//
// The model's parts are found by their materials' names: "PlayerShirt", "PlayerPants",
// "PlayerSkin" and "PlayerHat" take the character's colours (through property blocks, the
// shared materials stay as they are); the hat's parts show only on a character that
// wears one. Nothing is bought: points alone unlock.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace qd {

class MeshRenderer;

struct CharacterLook {
  std::string name;     // shown on the character screen, e.g. "THE DRIFTER"
  int unlockScore = 0;  // total score at which it can be chosen
  Color shirt = Color::White();
  Color pants = Color::White();
  Color skin = Color::White();
  Color hat = Color::White();
  bool wearsHat = true;

  static constexpr std::string_view TypeName() { return "CharacterLook"; }
  static void DescribeFields(FieldList<CharacterLook>& f);
};

class PlayerLook final : public Component {
  QD_COMPONENT(PlayerLook)

 public:
  static constexpr std::string_view Character_PPK = "Character";

  std::vector<CharacterLook> characters;  // the first is free (unlockScore 0)

  static void DescribeFields(FieldList<PlayerLook>& f);
  // At load: at least one character, the first one free.
  static void CheckContent(const PlayerLook& self, ContentProblems& problems);

  // The stored total score that unlocks characters.
  [[nodiscard]] static int TotalScore();
  [[nodiscard]] bool Unlocked(int index) const;
  // The stored choice, or 0 when it is missing, out of the list or no longer unlocked.
  [[nodiscard]] int Chosen() const;
  // Stores `index` and wears it; false (nothing changes) when it is locked or unknown.
  bool Choose(int index);
  // Dresses the model as character `index` without storing it (a preview).
  void Wear(int index);
  [[nodiscard]] int worn() const { return worn_; }

  void Awake() override;
  void Start() override;

 private:
  struct Part {
    Ref<MeshRenderer> renderer;
    int kind = 0;  // 0 shirt, 1 pants, 2 skin, 3 hat
  };
  std::vector<Part> parts_;
  int worn_ = -1;
};

}  // namespace qd
