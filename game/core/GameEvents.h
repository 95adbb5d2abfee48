#pragma once
// The game's events, grouped by the class that raises them. That class derives from its
// group, so the events keep its name (PlayerCtrl::OnPlayerDead); a listener in a lower
// folder names the group instead (PlayerEvents::OnPlayerDead) and so needs nothing from
// the raiser's folder. Each event carries what its listeners need; handlers run at once,
// in the order they subscribed (engine/core/event.h).
#include <string_view>

#include "engine/core/event.h"
#include "engine/math/math.h"

namespace qd {

// Raised by PlayerCtrl.
struct PlayerEvents {
  // true when an enemy's shot kills the player; false when the player stands again
  // (at start-up and at every reset).
  static inline GameEvent<bool> OnPlayerDead;
  // At the end of every reset, after OnPlayerDead(false).
  static inline GameEvent<> OnPlayerReseted;
  // The shot was released with nothing marked.
  static inline GameEvent<> OnPlayerMissedTarget;
  // The first press of the game's first aim cycle, and of every later one: the start
  // screen goes away.
  static inline GameEvent<> OnAimStarted;
  // The runner stands at the start again (at once after a reset, and once more 1.5 s
  // later): the course it will run must be shown.
  static inline GameEvent<> OnRunFromStart;
  // An enemy's shot reached the player (raised by the enemy that fired).
  static inline GameEvent<> OnPlayerShot;
};

// Raised by EnemyScript.
struct EnemyEvents {
  // A ragdoll enemy's lives reached zero; true when it is the boss.
  static inline GameEvent<bool> OnEnemyDead;
  // A hit on a scoring body part: the points it is worth.
  static inline GameEvent<int> OnPartScored;
  // The boss of the level woke: its name is to be drawn and shown on the boss bar.
  static inline GameEvent<> OnBossAppeared;
  // The boss lost a life (its bar shows one fewer).
  static inline GameEvent<> OnBossHit;
  // The boss went down, or the player died: the boss bar is put away.
  static inline GameEvent<> OnBossBarDone;
};

// Raised by SectionStop.
struct SectionEvents {
  // The player stopped in a section that still has enemies.
  static inline GameEvent<> OnEnteredSection;
};

// What the heads-up display shows of a level when it starts.
struct LevelShown {
  int levelNum = 0;      // the level to play, numbered as stored
  int totalScore = 0;    // the total of every solved level
  Color wallColor;       // the theme's wall colour
  float progressMax = 0;  // the progress bar's maximum: the level's enemies − 1
};

// Raised by GameMgr.
struct LevelEvents {
  // Three seconds after the last kill of a level.
  static inline GameEvent<> OnLevelSolved;
  // The score to show changed: the level's score and the total, or the total alone.
  static inline GameEvent<int> OnScoreShown;
  // A level was built and starts.
  static inline GameEvent<const LevelShown&> OnLevelShown;
  // A kill or a death changed the enemies left in the level.
  static inline GameEvent<int> OnEnemiesLeft;
  // The player stopped in the boss section: the boss bar shows, full with these lives.
  static inline GameEvent<int> OnBossSectionEntered;
  // The level with this number is passed: its message shows (raised just before
  // OnLevelSolved).
  static inline GameEvent<int> OnLevelPassed;
  // The level's last enemy is down (true) until the next level is built (false).
  static inline GameEvent<bool> OnLevelWon;
};

// Raised by whoever shows a rising text over the world (a score, a hit, a blast).
struct FloatingTextEvents {
  // The text of the given type (0 to 4) at a world position.
  static inline GameEvent<int, Vec3, std::string_view> OnTextAsked;
};

}  // namespace qd
