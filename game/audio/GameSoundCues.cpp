/*
 * Subscribes to the game's static events while enabled and answers them through PlayGameSound,
 * which drops a number already started in the same frame. The only state kept between events is
 * whether the player is down.
 */
#include "game/audio/GameSoundCues.h"

#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "game/audio/GameSound.h"
#include "game/core/CourseSection.h"
#include "game/core/GameEvents.h"

namespace qd {

void GameSoundCues::DescribeFields(FieldList<GameSoundCues>& /*f*/) {}

void GameSoundCues::OnEnable() {
  PlayerEvents::OnPlayerDead.Add<&GameSoundCues::PlayerDied>(this);
  SectionEvents::OnEnteredSection.Add<&GameSoundCues::EnteredSection>(this);
  LevelEvents::OnLevelSolved.Add<&GameSoundCues::LevelSolved>(this);
  Clickable::OnAnyClick.Add<&GameSoundCues::Clicked>(this);
}

// Mirrors OnEnable: an event added there needs its removal here, or it would still call a disabled
// component.
void GameSoundCues::OnDisable() {
  PlayerEvents::OnPlayerDead.Remove<&GameSoundCues::PlayerDied>(this);
  SectionEvents::OnEnteredSection.Remove<&GameSoundCues::EnteredSection>(this);
  LevelEvents::OnLevelSolved.Remove<&GameSoundCues::LevelSolved>(this);
  Clickable::OnAnyClick.Remove<&GameSoundCues::Clicked>(this);
}

void GameSoundCues::PlayerDied(bool died) {
  // Every enemy that fires kills the player again: only the first shot fells him.
  if (died && !playerDown) PlayGameSound(GameSound::kPlayerFall, transform().position());
  // Stored after the test, so it holds the previous state there: the events true, true, false,
  // true play the fall on the first and the last.
  playerDown = died;
}

void GameSoundCues::EnteredSection() {
  // May be null, and sections with another tag stay silent.
  const CourseSection* section = CourseSection::Stopped();
  if (section != nullptr && section->CompareTag("BossSection")) {
    PlayGameSound(GameSound::kBossEntrance, section->transform().position());
  }
}

void GameSoundCues::LevelSolved() { PlayGameSound(GameSound::kLevelCheer, transform().position()); }

void GameSoundCues::Clicked() { PlayGameSound(GameSound::kUiClick, transform().position()); }

}  // namespace qd
