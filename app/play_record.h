#pragma once
// The score sheet of a run: listens to the game's events (kills, player deaths, solved
// levels) and keeps one line per solved level. It only listens and reads; the game does not
// know it is there.
#include <map>
#include <string>
#include <vector>

namespace qd {
class World;
}

namespace qd::app {

struct LevelRecord {
  int level = 0;       // the game's level number
  int score = 0;       // the level's score when it was solved (bonus included)
  int kills = 0;       // enemies downed while on this level, failed attempts included
  int deaths = 0;      // times the player died on this level
  double seconds = 0;  // real seconds of play from the previous level's solving to this one's
  std::map<int, int> sectionDeaths;  // section number -> deaths while stopped there (-1: before any stop)
};

class PlayRecord {
 public:
  explicit PlayRecord(World& world);
  ~PlayRecord();
  PlayRecord(const PlayRecord&) = delete;
  PlayRecord& operator=(const PlayRecord&) = delete;

  [[nodiscard]] const std::vector<LevelRecord>& solved() const { return solved_; }
  // The level being played now (not solved yet).
  [[nodiscard]] const LevelRecord& current() const { return current_; }
  // Real seconds of play since the current level began.
  [[nodiscard]] double currentSeconds() const { return Now() - levelStart_; }
  // Real seconds of play since the last kill or solved level (deaths are no progress: a
  // level that kills the player over and over without a kill is stuck).
  [[nodiscard]] double secondsSinceProgress() const { return Now() - lastProgress_; }
  // Real seconds of play since the run began.
  [[nodiscard]] double playSeconds() const { return Now(); }
  [[nodiscard]] int totalKills() const;
  [[nodiscard]] int totalDeaths() const;

  [[nodiscard]] static std::string LevelLine(const LevelRecord& r);
  // "level L section S: deaths N", one line for each section of `r` the player died in.
  [[nodiscard]] static std::string SectionDeathLines(const LevelRecord& r);

 private:
  void EnemyDied(bool boss);
  void PlayerDied(bool died);
  void LevelSolved();
  [[nodiscard]] double Now() const;

  World& world_;
  std::vector<LevelRecord> solved_;
  LevelRecord current_;
  double levelStart_ = 0;
  double lastProgress_ = 0;
  bool playerDown_ = false;
};

}  // namespace qd::app
