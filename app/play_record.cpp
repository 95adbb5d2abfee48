/*
 * Static game events feed one running LevelRecord: kills and deaths are added as they happen, and
 * a solved level stamps it with score and time, files it and opens the next. Totals add the
 * unfinished record to the filed ones.
 */
#include "app/play_record.h"

#include <cstdio>

#include "engine/core/world.h"
#include "game/enemies/EnemyScript.h"
#include "game/flow/GameMgr.h"
#include "game/flow/SectionData.h"
#include "game/player/PlayerCtrl.h"

namespace qd::app {

PlayRecord::PlayRecord(World& world) : world_(world) {
  EnemyScript::OnEnemyDead.Add<&PlayRecord::EnemyDied>(this);
  PlayerCtrl::OnPlayerDead.Add<&PlayRecord::PlayerDied>(this);
  GameMgr::OnLevelSolved.Add<&PlayRecord::LevelSolved>(this);
  current_.level = GameMgr::CurrentLevelNum();
  levelStart_ = Now();
  lastProgress_ = levelStart_;
}

// The events outlive this object and hold its address, so each Add in the constructor needs its
// Remove here.
PlayRecord::~PlayRecord() {
  EnemyScript::OnEnemyDead.Remove<&PlayRecord::EnemyDied>(this);
  PlayerCtrl::OnPlayerDead.Remove<&PlayRecord::PlayerDied>(this);
  GameMgr::OnLevelSolved.Remove<&PlayRecord::LevelSolved>(this);
}

double PlayRecord::Now() const { return world_.time().unscaledTime; }

void PlayRecord::EnemyDied(bool /*boss*/) {
  ++current_.kills;
  lastProgress_ = Now();
}

void PlayRecord::PlayerDied(bool died) {
  // Every enemy that fires back kills the player again: one death until it stands up.
  if (died && !playerDown_) {
    ++current_.deaths;
    const SectionData* section = GameMgr::CurrentSectionData.Get();
    ++current_.sectionDeaths[section != nullptr ? section->SectionNumber : -1];
  }
  // A false event arms the count again: true, true, false, true makes two deaths.
  playerDown_ = died;
}

void PlayRecord::LevelSolved() {
  // Read again at solving, so the number guessed for this record when it was opened does not
  // matter.
  current_.level = GameMgr::CurrentLevelNum();
  if (const GameMgr* mgr = world_.FindObjectOfType<GameMgr>()) current_.score = mgr->curScore;
  current_.seconds = Now() - levelStart_;
  solved_.push_back(current_);
  current_ = LevelRecord{};
  // The game still reports the solved level here, hence the plus one: after level 4 the new record
  // says 5.
  current_.level = GameMgr::CurrentLevelNum() + 1;
  levelStart_ = Now();
  lastProgress_ = levelStart_;
}

int PlayRecord::totalKills() const {
  int n = current_.kills;
  for (const LevelRecord& r : solved_) n += r.kills;
  return n;
}

int PlayRecord::totalDeaths() const {
  int n = current_.deaths;
  for (const LevelRecord& r : solved_) n += r.deaths;
  return n;
}

std::string PlayRecord::LevelLine(const LevelRecord& r) {
  char line[160];
  std::snprintf(line, sizeof line, "level %d: score %d, kills %d, deaths %d, time %.1f s", r.level, r.score, r.kills,
                r.deaths, r.seconds);
  return line;
}

// Sections come in ascending order, -1 first; no deaths gives an empty string.
std::string PlayRecord::SectionDeathLines(const LevelRecord& r) {
  std::string lines;
  for (const auto& [section, deaths] : r.sectionDeaths) {
    char line[96];
    std::snprintf(line, sizeof line, "level %d section %d: deaths %d\n", r.level, section, deaths);
    lines += line;
  }
  return lines;
}

}  // namespace qd::app
