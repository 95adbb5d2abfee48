#pragma once
// The game's one-shot sounds by their number in the AudioManager's list, and the one call
// that plays them. Numbers 0 to 3 are the pool's first entries (the blast at 1, the
// prototype laser at 2, the free-movement bump at 3); the rest give every press, shot,
// hit and death of the game its own sound.
//
// PlayGameSound plays nothing, and says nothing, where the scene has no AudioManager or
// its list stops short of the number (small test scenes); the game's scene holds them all.
// A number already started in this frame is not started again: a blast that hits six
// parts sounds once, not six times louder.
#include "engine/math/math.h"

namespace qd {

namespace GameSound {
inline constexpr int kBlast = 1;
inline constexpr int kAimStart = 4;     // press 1: the sideways sweep starts
inline constexpr int kAimFreeze = 5;    // press 2: it freezes, the up-and-down sweep starts
inline constexpr int kAimReady = 6;     // press 3: ready to fire
inline constexpr int kGunshot = 7;      // each shot of the dead-eye sequence
inline constexpr int kBodyHit = 8;
inline constexpr int kHeadHit = 9;
inline constexpr int kEnemyShot = 10;   // an enemy fires at the player
inline constexpr int kPlayerFall = 11;
inline constexpr int kLevelCheer = 12;
inline constexpr int kBossEntrance = 13;
inline constexpr int kUiClick = 14;
inline constexpr int kOnTarget = 15;    // the aim's ray comes onto a standing enemy
inline constexpr int kCount = 16;       // entries the game's list holds
}  // namespace GameSound

void PlayGameSound(int index, Vec3 position);

}  // namespace qd
