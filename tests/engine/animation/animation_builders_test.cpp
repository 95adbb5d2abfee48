// Building clips and controllers from content descriptions: what is refused and why.
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/animation/animation_fixture.h"

namespace qd {
namespace {

using testing::Key;
using testing::MakeClip;
using testing::PoseClip;
using testing::Transition;

// The faultless baseline that the clip cases spoil in one spot. The cases reach into
// tracks[0].rotation[0], rotation[1] and events[0], so a track with two rotation keys and an event
// must stay here, or those lambdas would index past the end of a list.
AnimationClipDesc GoodClip() {
  AnimationClipDesc d;
  d.name = "Aim";
  d.length = 1;
  d.tracks.push_back({"Hips/Spine", {Key(0, {0, 0, 0}), Key(1, {0, 40, 0})}, {}, {}});
  d.events.push_back({0.5f, "Shoot"});
  return d;
}

// The refusal says what is wrong in words, and where as a path below the description
// (empty: the description as a whole), for the loader to point at the JSON.
TEST(ClipBuilder, RefusesBadDescriptionsNamingTheProblemAndItsPlace) {
  struct Case {
    const char* what;
    std::function<void(AnimationClipDesc&)> spoil;
    const char* message;
    const char* place;
  };
  // A place is spelled with slashes and indices, as in "tracks/0/rotation/0", while the message
  // writes the same spot as tracks[0] rotation[0]. The two times past the end expect an empty
  // place, though the message is about a key or an event.
  const Case cases[] = {
      {"no name", [](auto& d) { d.name.clear(); }, "needs a \"name\"", ""},
      {"negative length", [](auto& d) { d.length = -1; }, "\"length\"", ""},
      {"key past the end", [](auto& d) { d.tracks[0].rotation[1].time = 1.5f; }, "past the clip's length", ""},
      {"negative key time", [](auto& d) { d.tracks[0].rotation[0].time = -0.1f; }, "tracks[0] ('Hips/Spine') rotation[0]",
       "tracks/0/rotation/0"},
      {"track without keys", [](auto& d) { d.tracks.push_back({"Hips", {}, {}, {}}); }, "tracks[1] ('Hips') has no keys",
       "tracks/1"},
      {"one bone twice", [](auto& d) { d.tracks.push_back(d.tracks[0]); }, "same bone as tracks[0]", "tracks/1"},
      {"event without method", [](auto& d) { d.events[0].method.clear(); }, "events[0] needs a \"method\"", "events/0"},
      {"event past the end", [](auto& d) { d.events[0].time = 2; }, "past the clip's length", ""},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that the fault planted by one spoil cannot reach the next.
    AnimationClipDesc d = GoodClip();
    c.spoil(d);
    BuildError error;
    EXPECT_EQ(BuildClip(d, &error), nullptr) << c.what;
    // The reason is matched by a fragment, the place in full: rewording a message is tolerated,
    // pointing elsewhere is not.
    EXPECT_NE(error.reason.find(c.message), std::string::npos) << c.what << ": " << error.reason;
    EXPECT_EQ(error.place, c.place) << c.what;
  }
}

TEST(ClipBuilder, TakesTheLengthFromTheKeysAndSortsThem) {
  AnimationClipDesc d = GoodClip();
  // A length of 0 asks the builder to work it out from the latest time it finds. Here the rotation
  // ends at 1, the position at 0.75 and the last event at 1.25, so the clip becomes 1.25 s long:
  // events count as well as keys.
  d.length = 0;
  d.tracks[0].position = {Key(0.75f, {1, 0, 0}), Key(0.25f, {0, 0, 0})};
  d.events = {{1.25f, "Step"}, {0.5f, "Shoot"}};
  auto clip = MakeClip(d);
  ASSERT_TRUE(clip);
  EXPECT_FLOAT_EQ(clip->length(), 1.25f);
  EXPECT_EQ(clip->events()[0].method, "Shoot");
  // With the keys sorted to 0.25 (x 0) and 0.75 (x 1), time 0.5 lies half way between them and
  // gives x 0.5.
  EXPECT_NEAR(clip->tracks()[0].SamplePosition(0.5f).x, 0.5f, 1e-6f);
}

AnimatorControllerDesc GoodController() {
  AnimatorControllerDesc d;
  d.name = "Enemy";
  d.parameters = {{"Hit", "trigger", 0, false}, {"Speed", "float", 0, false}};
  d.states = {{"Idle", "Idle", 1, true}, {"Hit", "Hit", 1, false}};
  d.defaultState = "Idle";
  // The cases address these two by index: transitions[0] is the triggered one from "any",
  // transitions[1] the way back, which has no condition and waits for its exit time.
  d.transitions = {Transition("any", "Hit", {{"Hit", "trigger", 0}}), Transition("Hit", "Idle")};
  d.transitions[1].hasExitTime = true;
  return d;
}

TEST(ControllerBuilder, RefusesBadDescriptionsNamingTheProblemAndItsPlace) {
  struct Case {
    const char* what;
    std::function<void(AnimatorControllerDesc&)> spoil;
    const char* message;
    const char* place;
  };
  // "greater" and "equals" fail differently: the first is a known mode that a trigger cannot use,
  // the second is no mode at all. Condition faults are placed one level deeper than the transition
  // that holds them.
  const Case cases[] = {
      {"no states", [](auto& d) { d.states.clear(); }, "at least one state", ""},
      {"unknown clip", [](auto& d) { d.states[1].clip = "Hurt"; }, "plays clip 'Hurt', which was not found", "states/1"},
      {"state named any", [](auto& d) { d.states[1].name = "any"; }, "\"any\" is reserved", "states/1"},
      {"two states, one name", [](auto& d) { d.states[1].name = "Idle"; }, "already a state named 'Idle'", "states/1"},
      {"unknown default", [](auto& d) { d.defaultState = "Run"; }, "\"defaultState\" names 'Run'", ""},
      {"bad parameter type", [](auto& d) { d.parameters[0].type = "int"; }, "use \"float\", \"bool\" or \"trigger\"", "parameters/0"},
      {"same parameter twice", [](auto& d) { d.parameters[1].name = "Hit"; }, "same name id as 'Hit'", "parameters/1"},
      {"unknown target", [](auto& d) { d.transitions[1].to = "Walk"; }, "transitions[1] ('Hit' to 'Walk')", "transitions/1"},
      {"unknown source", [](auto& d) { d.transitions[1].from = "Walk"; }, "\"from\" must be a state's name or \"any\"", "transitions/1"},
      {"unknown condition parameter", [](auto& d) { d.transitions[0].conditions[0].parameter = "Hurt"; },
       "no parameter is named 'Hurt'", "transitions/0/conditions/0"},
      {"mode of another type", [](auto& d) { d.transitions[0].conditions[0].mode = "greater"; },
       "mode 'greater' does not fit parameter 'Hit' of type trigger", "transitions/0/conditions/0"},
      {"unknown mode", [](auto& d) { d.transitions[0].conditions[0].mode = "equals"; }, "\"mode\" is 'equals'", "transitions/0/conditions/0"},
      {"always-on any transition", [](auto& d) { d.transitions[0].conditions.clear(); }, "else it is always taken", "transitions/0"},
      {"negative duration", [](auto& d) { d.transitions[1].duration = -0.1f; }, "\"duration\" must be 0 or more", "transitions/1"},
  };
  auto idle = PoseClip("Idle", "Hips", {0, 0, 0});
  auto hit = PoseClip("Hit", "Hips", {0, 30, 0}, 0.5f, false);
  // A null answer means the clip does not exist; the unknown clip case depends on "Hurt" getting
  // one.
  ClipResolver find = [&](std::string_view name) -> std::shared_ptr<const AnimationClip> {
    return name == "Idle" ? idle : name == "Hit" ? hit : nullptr;
  };
  BuildError error;
  // The unspoiled description has to build first. Otherwise a fault in the baseline could make the
  // cases below fail to build for the wrong reason.
  ASSERT_TRUE(BuildController(GoodController(), find, &error)) << error.reason;
  for (const Case& c : cases) {
    AnimatorControllerDesc d = GoodController();
    c.spoil(d);
    // The error object is shared by the whole loop, so it is emptied here; a reason or place left
    // from the case before could otherwise satisfy the checks.
    error = {};
    EXPECT_EQ(BuildController(d, find, &error), nullptr) << c.what;
    EXPECT_NE(error.reason.find("animator controller 'Enemy'"), std::string::npos) << c.what << ": " << error.reason;
    EXPECT_NE(error.reason.find(c.message), std::string::npos) << c.what << ": " << error.reason;
    EXPECT_EQ(error.place, c.place) << c.what;
  }
}

}  // namespace
}  // namespace qd
