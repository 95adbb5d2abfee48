/*
 * Measures, in degrees, whether the player's turning limits cover the enemies of each section
 * template. CheckReachOfEveryStop finds the player, the manager and the weapon pivot, then passes
 * every level's first, middle and boss templates to CheckSection. StandIn works out the pivot's
 * place and pitch range at the stop, and CheckEnemy compares the enemy's colliders with them.
 * Positions are compared in the section root's own space, and all findings go into one shared list
 * that is cut to length at the end.
 */
#include "game/flow/ReachCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/enemies/EnemyScript.h"
#include "game/flow/GameMgr.h"
#include "game/flow/SectionStop.h"
#include "game/player/PlayerCtrl.h"

namespace qd {

namespace {

constexpr float kDeg = 57.29578f;
constexpr size_t kMostReported = 8;  // problems listed; the rest are counted
// The templates give the standing pose; the enemies' own animation swings an arm out by up
// to about this much more, seen from the runner.
constexpr float kPoseSlackDeg = 1.5f;

// One decimal is kept, so -12.34 reads "-12.3"; snprintf cuts a longer number to the buffer
// instead of running past it.
std::string Degrees(float d) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(d));
  return text;
}

// A part as a ball: its collider's centre and how far it reaches out from it.
struct Ball {
  Vec3 centre;
  float across;  // sideways
  float up;      // up and down
};

// The centre comes out in world space, and CheckEnemy moves it into the section's. Sizes use the
// scale's magnitude, so a mirrored part still has positive extents.
Ball BallOf(const Collider& collider) {
  const Transform& t = collider.transform();
  const ColliderShape s = collider.shape();
  const Vec3 scale = t.lossyScale();
  Ball b{t.TransformPoint(s.center), 0, 0};
  switch (s.kind) {
    case ColliderKind::Box:
      // The wider of the two level sides counts: a box 0.4 by 0.6 at scale 1 reaches 0.3 across.
      b.across = std::max(std::abs(s.size.x * scale.x), std::abs(s.size.z * scale.z)) / 2;
      b.up = std::abs(s.size.y * scale.y) / 2;
      break;
    case ColliderKind::Sphere:
      b.across = b.up = s.radius * std::abs(scale.x);
      break;
    case ColliderKind::Capsule:
      b.across = s.radius * std::abs(scale.x);
      // Direction 1 is the y axis, where half the height counts. With radius 0.2 and height 1 at
      // scale 1, up is 0.5 for direction 1 and 0.2 for the others.
      b.up = s.direction == 1 ? s.height * std::abs(scale.y) / 2 : b.across;
      break;
  }
  return b;
}

// The weapon's pivot, in a section's own space, with the runner stopped in it.
struct Stand {
  Vec3 origin;
  float restPitch;  // degrees, down positive
  float pitchEnd;
};

// The first direct child with a SectionStop decides. Without one the result is false and `stand`
// is left as it was, so the caller must not use it.
bool StandIn(const GameObject& section, const PlayerCtrl& player, const Transform& pivot, Stand& stand) {
  const Transform& root = section.transform();
  for (int i = 0; i < root.childCount(); ++i) {
    const Transform& child = root.GetChild(i);
    if (child.GetComponent<SectionStop>() == nullptr) continue;
    const BoxCollider* trigger = child.GetComponent<BoxCollider>();
    const Vec3 stopLocal = root.InverseTransformPoint(child.TransformPoint(trigger != nullptr ? trigger->center : Vec3{}));
    const float halfDepth = trigger != nullptr ? std::abs(trigger->size.z * child.lossyScale().z) / 2 : 0;
    float body = 0;  // how far the runner's collider reaches ahead of it
    if (const auto* capsule = player.GetComponent<CapsuleCollider>()) body = capsule->radius;
    else if (const auto* sphere = player.GetComponent<SphereCollider>()) body = sphere->radius;
    else if (const auto* box = player.GetComponent<BoxCollider>()) body = box->size.z / 2;
    const Vec3 runner = player.transform().position();
    const Vec3 offset = pivot.position() - runner;
    // Only z depends on the section; x and y are the runner's own plus the pivot's offset. With
    // the stop's centre at z 20, half depth 0.5, body 0.4 and pivot offset 0.3, the pivot ends at
    // 19.4.
    stand.origin = Vec3{runner.x + offset.x, runner.y + offset.y, stopLocal.z - halfDepth - body + offset.z};
    stand.restPitch = SignedDegrees(pivot.localEulerAngles().x);
    // The end is the rest pitch plus a signed turn, so it may lie on either side of rest;
    // CheckEnemy puts the two in order before comparing.
    stand.pitchEnd = stand.restPitch + SignedDegrees(player.maxRotateX - stand.restPitch);
    return true;
  }
  return false;
}

// Yaw (degrees, right positive) and pitch (degrees, down positive) of a point seen from `o`.
float YawTo(Vec3 o, Vec3 p) { return std::atan2(p.x - o.x, p.z - o.z) * kDeg; }
// atan2 gives up as positive, hence the minus: a point 1 above and 10 ahead has pitch of about
// -5.7.
float PitchTo(Vec3 o, Vec3 p) { return -std::atan2(p.y - o.y, std::hypot(p.x - o.x, p.z - o.z)) * kDeg; }

void CheckEnemy(const GameObject& section, const EnemyScript& enemy, const Stand& stand, const PlayerCtrl& player,
                std::vector<std::string>& problems) {
  std::vector<Collider*> colliders;
  enemy.gameObject().GetComponentsInChildren(colliders, true);
  const Transform& root = section.transform();
  // The range starts inside out so that the first part sets both ends. If it is still inside out
  // after the loop, no collider passed the filter.
  float yawFrom = 1e9f, yawTo = -1e9f;
  std::vector<std::pair<Ball, bool>> aimed;  // head (true) and chest parts
  for (const Collider* c : colliders) {
    if (c->isTrigger || !c->CompareTag("Target")) continue;
    Ball b = BallOf(*c);
    b.centre = root.InverseTransformPoint(b.centre);
    const float yaw = YawTo(stand.origin, b.centre);
    // Half the angle the part fills as seen from the pivot. A part reaching 0.3 across at distance
    // 10 gives about 1.7 degrees; at yaw 5, with the slack, it spans about 1.8 to 8.2.
    const float half = std::atan2(b.across, std::hypot(b.centre.x - stand.origin.x, b.centre.z - stand.origin.z)) * kDeg;
    yawFrom = std::min(yawFrom, yaw - half - kPoseSlackDeg);
    yawTo = std::max(yawTo, yaw + half + kPoseSlackDeg);
    const std::string& name = c->gameObject().name;
    if (name.find("Head") != std::string::npos) aimed.emplace_back(b, true);
    if (name.find("Chest") != std::string::npos) aimed.emplace_back(b, false);
  }
  const std::string who = "section template '" + section.name + "': enemy '" + enemy.gameObject().name + "' ";
  if (yawFrom > yawTo) {
    problems.push_back(who + "has no part tagged Target for the aim to hit");
    return;
  }
  // The two limits may be given in either order.
  const float lo = std::min(player.minRotateY, player.maxRotateY), hi = std::max(player.minRotateY, player.maxRotateY);
  // With limits of -30 and 30 and a margin of 2, the enemy's whole span must lie within -28 to 28,
  // ends included.
  if (yawFrom < lo + kReachMarginDeg || yawTo > hi - kReachMarginDeg) {
    problems.push_back(who + "stands at yaw " + Degrees(yawFrom) + " to " + Degrees(yawTo) +
                       " degrees, outside the sideways sweep of " + Degrees(lo) + " to " + Degrees(hi) + " less " +
                       Degrees(kReachMarginDeg) + " at each end: move him in or widen minRotateY/maxRotateY");
  }
  const float pitchLo = std::min(stand.restPitch, stand.pitchEnd), pitchHi = std::max(stand.restPitch, stand.pitchEnd);
  // Head and chest are judged apart, so one enemy can add a problem for each.
  for (const bool head : {true, false}) {
    bool crossed = false, present = false;
    for (const auto& [b, isHead] : aimed) {
      if (isHead != head) continue;
      present = true;
      const float top = PitchTo(stand.origin, b.centre + Vec3{0, b.up, 0});
      const float bottom = PitchTo(stand.origin, b.centre - Vec3{0, b.up, 0});
      // Down is positive, so the top has the smaller pitch. The two ranges need only touch: a part
      // from -3 to 1 is crossed by a sweep from 0 to 20. One crossed part is enough.
      crossed = crossed || (top <= pitchHi && bottom >= pitchLo);
    }
    if (!present) {
      problems.push_back(who + "has no " + (head ? "head" : "chest") + " part (a Target named *" + (head ? "Head" : "Chest") +
                         "*) for the up-and-down sweep to cross");
    } else if (!crossed) {
      problems.push_back(who + "is not crossed at his " + (head ? "head" : "chest") +
                         " by the up-and-down sweep from pitch " + Degrees(stand.restPitch) + " to " +
                         Degrees(stand.pitchEnd) + " (down positive): raise or lower him, or change maxRotateX");
    }
  }
}

void CheckSection(const GameObject* section, const PlayerCtrl& player, const Transform& pivot,
                  std::set<const GameObject*>& seen, std::vector<std::string>& problems) {
  // A template used by several levels or entries is measured once, so its problems are not listed
  // again.
  if (section == nullptr || !seen.insert(section).second) return;
  Stand stand{};
  if (!StandIn(*section, player, pivot, stand)) return;  // reported by the level's own check
  const Transform& root = section->transform();
  for (int i = 0; i < root.childCount(); ++i) {
    const GameObject& child = root.GetChild(i).gameObject();
    const EnemyScript* enemy = child.GetComponent<EnemyScript>();
    // Only direct children of the section root are looked at. activeSelf ignores the parents, so a
    // hidden root does not hide its enemies from the check.
    if (enemy != nullptr && child.CompareTag("Enemy") && child.activeSelf()) CheckEnemy(*section, *enemy, stand, player, problems);
  }
}

}  // namespace

// An empty result also comes back when the player, the manager or the weapon is absent, so it does
// not prove that the sections were measured.
std::string CheckReachOfEveryStop(const GameObject& sceneRoot) {
  const PlayerCtrl* player = sceneRoot.GetComponentInChildren<PlayerCtrl>(true);
  const GameMgr* mgr = sceneRoot.GetComponentInChildren<GameMgr>(true);
  if (player == nullptr || mgr == nullptr) return {};
  const Transform* pivot = player->weapon.Get();
  if (pivot == nullptr) return {};  // the player's own check says so
  std::vector<std::string> problems;
  std::set<const GameObject*> seen;
  for (const LevelData& level : mgr->levelsData) {
    CheckSection(level.sectionFirst.sectionPrefabs.Get(), *player, *pivot, seen, problems);
    for (const SectionEnviroment& entry : level.sectionEnviroments) {
      CheckSection(entry.sectionPrefabs.Get(), *player, *pivot, seen, problems);
    }
    CheckSection(level.sectionBoss.sectionPrefabs.Get(), *player, *pivot, seen, problems);
  }
  std::string out;
  // With 11 problems the text has the first 8 and then "... and 3 more". Line breaks go between
  // entries, so a single problem has none.
  for (size_t i = 0; i < problems.size() && i < kMostReported; ++i) out += (i > 0 ? "\n" : "") + problems[i];
  if (problems.size() > kMostReported) out += "\n... and " + std::to_string(problems.size() - kMostReported) + " more";
  return out;
}

}  // namespace qd
