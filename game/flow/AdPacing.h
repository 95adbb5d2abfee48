#pragma once
// When interstitial advertisements are asked for: a showing at every few deaths and resets
// of the player, one as a solved level passes, and a load with every new course. A newcomer
// is shown none before the first level is passed. Owned by GameMgr; its routines run there.
#include "engine/core/routine.h"

namespace qd {

class Component;

class AdPacing {
 public:
  explicit AdPacing(Component& host) : host_(host) {}

  // The level `levelNum` is the first one played in this run.
  static void StartedAt(int levelNum);
  // A level was solved and saved: advertisements may be shown from now on.
  static void LevelSaved();
  // A new course is built: the next interstitial is loaded.
  static void CourseBuilt();
  // The player died or stood up again; every few of these an advertisement shows a second later.
  void CountDeathOrReset();
  // Shows an interstitial after `delay` seconds if one is ready, and loads the next.
  Routine ShowAds(float delay);

  // Deaths and resets counted toward the next advertisement.
  [[nodiscard]] int count() const { return showAdsCount_; }

 private:
  Component& host_;
  int showAdsCount_ = 0;
};

}  // namespace qd
