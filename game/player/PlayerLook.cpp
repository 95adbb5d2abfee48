/*
 * Dresses the player's model as one of the characters in the content, and works out from the
 * stored total score which of them may be chosen. Awake sorts the model's renderers into parts_ by
 * material name, then Start wears the stored choice. Choose tests the lock, stores the index and
 * hands over to Wear, which itself neither tests the lock nor stores anything. Wear paints only
 * what Awake has gathered, so it has to come after it.
 */
#include "game/player/PlayerLook.h"

#include <algorithm>

#include "engine/core/prefs.h"
#include "engine/core/scratch.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/SaveKeys.h"

namespace qd {

namespace {

constexpr int kShirt = 0, kPants = 1, kSkin = 2, kHat = 3;

// Gives -1 for a renderer with no material or another name; Awake leaves those out, so they keep
// their own colours.
int KindOf(const MeshRenderer& renderer) {
  const Material* material = renderer.sharedMaterial();
  if (material == nullptr) return -1;
  if (material->name == "PlayerShirt") return kShirt;
  if (material->name == "PlayerPants") return kPants;
  if (material->name == "PlayerSkin") return kSkin;
  if (material->name == "PlayerHat") return kHat;
  return -1;
}

Color ColourOf(const CharacterLook& look, int kind) {
  switch (kind) {
    case kShirt: return look.shirt;
    case kPants: return look.pants;
    case kSkin: return look.skin;
    // Stands for the hat: Awake stores kinds 0 to 3 only.
    default: return look.hat;
  }
}

}  // namespace

void CharacterLook::DescribeFields(FieldList<CharacterLook>& f) {
  f.Add("name", &CharacterLook::name)
      .Add("unlockScore", &CharacterLook::unlockScore)
      .Limit(0, kMaxGlobalScore)
      .Add("shirt", &CharacterLook::shirt)
      .Add("pants", &CharacterLook::pants)
      .Add("skin", &CharacterLook::skin)
      .Add("hat", &CharacterLook::hat)
      .Add("wearsHat", &CharacterLook::wearsHat);
}

void PlayerLook::DescribeFields(FieldList<PlayerLook>& f) { f.Add("characters", &PlayerLook::characters).MaxCount(64); }

void PlayerLook::CheckContent(const PlayerLook& self, ContentProblems& problems) {
  // The empty list is ruled out first, since front() needs an element.
  if (self.characters.empty()) {
    problems.Report("characters", "the player has no characters; give it at least one, free (unlockScore 0)");
  } else if (self.characters.front().unlockScore != 0) {
    problems.Report("characters", "the first character must be free (unlockScore 0), so that a new game has one");
  }
}

int PlayerLook::TotalScore() {
  // A stored -5 counts as 0; unclamped, it would lock even a character with unlockScore 0.
  return std::clamp(Prefs::GetInt(kGlobalScoreKey, 0), 0, kMaxGlobalScore);
}

bool PlayerLook::Unlocked(int index) const {
  if (index < 0 || index >= static_cast<int>(characters.size())) return false;
  // Reaching the score exactly is enough: an unlockScore of 500 opens at 500, not at 499.
  return characters[static_cast<size_t>(index)].unlockScore <= TotalScore();
}

int PlayerLook::Chosen() const {
  const int stored = Prefs::GetInt(Character_PPK, 0);
  // The fallback 0 is not tested itself; it relies on the first character being free, and Wear
  // ignores it if the list is empty.
  return Unlocked(stored) ? stored : 0;
}

bool PlayerLook::Choose(int index) {
  if (!Unlocked(index)) return false;
  Prefs::SetInt(Character_PPK, index);
  Wear(index);
  return true;
}

void PlayerLook::Awake() {
  Scratch<MeshRenderer*> renderers;
  gameObject().GetComponentsInChildren(*renderers, true);
  for (MeshRenderer* r : *renderers) {
    const int kind = KindOf(*r);
    if (kind >= 0) parts_.push_back({Ref<MeshRenderer>(r), kind});
  }
}

void PlayerLook::Start() { Wear(Chosen()); }

void PlayerLook::Wear(int index) {
  if (index < 0 || index >= static_cast<int>(characters.size())) return;
  const CharacterLook& look = characters[static_cast<size_t>(index)];
  for (const Part& part : parts_) {
    MeshRenderer* r = part.renderer.Get();
    if (r == nullptr) continue;
    MaterialPropertyBlock block;
    // The block is read before it is changed and written back, so that other values set in it
    // survive the new colour.
    r->GetPropertyBlock(block, 0);
    block.SetColor(Shader::kBaseColor, ColourOf(look, part.kind));
    r->SetPropertyBlock(block, 0);
    // Set both ways, so that a hat hidden by one character comes back with the next one that wears
    // it.
    if (part.kind == kHat) r->gameObject().SetActive(look.wearsHat);
  }
  worn_ = index;
}

}  // namespace qd
