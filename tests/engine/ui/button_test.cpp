// Buttons and toggles: clicks by the primary pointer against the screen rectangle, which
// widget gets a press where they overlap, what keeps a widget from taking presses, and
// the toggle's state, graphic and notifications.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_fixture.h"

namespace qd {
namespace {

// Counts calls of its described method "Ping".
class Pinged final : public Component {
  QD_COMPONENT(Pinged)

 public:
  int count = 0;
  void Ping() { ++count; }
  static void DescribeFields(FieldList<Pinged>& f) { f.Method("Ping", &Pinged::Ping); }
};

// The game's side of the pointer: what a component reading the input as the game does
// saw in its frame steps.
class GamePointer final : public Component {
  QD_COMPONENT(GamePointer)

 public:
  int downs = 0, ups = 0, heldFrames = 0;
  void Update() override {
    const Input& in = world().input();
    downs += in.GetMouseButtonDown(0) ? 1 : 0;
    ups += in.GetMouseButtonUp(0) ? 1 : 0;
    heldFrames += in.GetMouseButton(0) ? 1 : 0;
  }
};

// The screen is 360×640 and the canvas is laid out for 720×1280 (scale 0.5), centred at
// (180, 320): a 200×100 button at the canvas centre covers x 130..230, y 295..345.
class ButtonTest : public UiTest {
 protected:
  Button& MakeButton(const char* name, Vec2 anchored = {0, 0}, Vec2 size = {200, 100}, Transform* parent = nullptr) {
    Button& b = Widget(name, {0.5f, 0.5f}, {0.5f, 0.5f}, anchored, size, parent).AddComponent<Button>();
    b.onClick = [this, name] { clicks.emplace_back(name); };
    return b;
  }
  void Press(Vec2 p) {
    world.input().PointerDown(p);
    world.Tick(1.0f / 60);
  }
  void Release(Vec2 p) {
    world.input().PointerUp(p);
    world.Tick(1.0f / 60);
  }
  void Click(Vec2 p) {
    Press(p);
    Release(p);
  }

  std::vector<std::string> clicks;
};

TEST_F(ButtonTest, ClickNeedsPressAndReleaseInsideTheScreenRectangle) {
  Button& ok = MakeButton("ok");
  world.Tick(1.0f / 60);
  ExpectRect(ok.GetComponent<RectTransform>()->screenRect(), 130, 295, 100, 50);
  struct Case {
    const char* what;
    Vec2 down, up;
    bool clicks;
  } cases[] = {
      {"inside", {180, 320}, {185, 322}, true},
      {"on the corners", {130, 295}, {230, 345}, true},
      {"slid off a frame before the release", {180, 320}, {240, 320}, false},
      {"pressed outside, released inside", {129, 320}, {180, 320}, false},
      {"above it", {180, 346}, {180, 346}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks.clear();
    Press(c.down);
    EXPECT_EQ(ok.isPressed(), c.down.x >= 130 && c.down.y <= 345);
    world.input().PointerMove(c.up);
    world.Tick(1.0f / 60);
    Release(c.up);
    EXPECT_EQ(clicks.size(), c.clicks ? 1u : 0u);
    EXPECT_FALSE(ok.isPressed());
  }
}

TEST_F(ButtonTest, PressAndReleaseBeforeOneFrameClickOnce) {
  MakeButton("ok");
  world.Tick(1.0f / 60);
  world.input().PointerDown({180, 320});
  world.input().PointerUp({180, 320});
  world.Tick(1.0f / 60);
  EXPECT_EQ(clicks.size(), 1u);
  world.Tick(1.0f / 60);
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(ButtonTest, OverlappingWidgetsGiveThePressToTheOneDrawnOnTop) {
  Button& under = MakeButton("under");
  Button& over = MakeButton("over");  // a later sibling is drawn later
  MakeButton("child", {0, 0}, {40, 40}, &under.transform());
  world.Tick(1.0f / 60);
  Click({150, 300});  // over both siblings, outside the child
  EXPECT_EQ(clicks, std::vector<std::string>{"over"});

  // A widget inside "under" is drawn after its parent but before "over".
  clicks.clear();
  Click({180, 320});
  EXPECT_EQ(clicks, std::vector<std::string>{"over"});
  over.gameObject().SetActive(false);
  clicks.clear();
  Click({180, 320});
  EXPECT_EQ(clicks, std::vector<std::string>{"child"});

  // A canvas of a higher sorting order covers the first canvas whatever the order made.
  GameObject& popup = world.CreateObject("Popup");
  popup.AddComponent<Canvas>().sortingOrder = 5;
  MakeButton("popup", {0, 0}, {200, 100}, &popup.transform());
  canvas->sortingOrder = 4;
  over.gameObject().SetActive(true);
  world.Tick(1.0f / 60);
  clicks.clear();
  Click({180, 320});
  EXPECT_EQ(clicks, std::vector<std::string>{"popup"});
}

TEST_F(ButtonTest, WidgetsThatTakeNoPressesStillCoverWhatLiesBelowUnlessRaysPassThrough) {
  MakeButton("under");
  Button& over = MakeButton("over");
  CanvasGroup& group = over.gameObject().AddComponent<CanvasGroup>();
  world.Tick(1.0f / 60);

  over.interactable = false;
  Click({180, 320});
  group.interactable = false;
  over.interactable = true;
  Click({180, 320});
  EXPECT_TRUE(clicks.empty());  // a greyed-out button swallows the press

  group.interactable = true;
  group.blocksRaycasts = false;
  Click({180, 320});
  over.SetEnabled(false);
  group.blocksRaycasts = true;
  Click({180, 320});
  EXPECT_EQ(clicks, (std::vector<std::string>{"under", "under"}));

  // Nothing on a disabled canvas or a world-space canvas takes presses.
  clicks.clear();
  canvas->SetEnabled(false);
  Click({180, 320});
  canvas->SetEnabled(true);
  canvas->worldSpace = true;
  Click({180, 320});
  EXPECT_TRUE(clicks.empty());
}

TEST_F(ButtonTest, DeactivatedBetweenPressAndReleaseDoesNotClick) {
  Button& b = MakeButton("ok");
  world.Tick(1.0f / 60);
  Press({180, 320});
  b.gameObject().SetActive(false);
  world.Tick(1.0f / 60);
  b.gameObject().SetActive(true);
  Release({180, 320});
  EXPECT_TRUE(clicks.empty());
}

TEST_F(ButtonTest, APressOnAWidgetNeverReachesTheGame) {
  // The game's reader steps before the widgets, so the owner must be settled before either.
  GamePointer& game = world.CreateObject("Game").AddComponent<GamePointer>();
  Button& ok = MakeButton("ok");
  Button& greyed = MakeButton("greyed", {0, 200}, {200, 100});  // x 130..230, y 395..445
  greyed.interactable = false;
  world.Tick(1.0f / 60);

  Press({180, 320});
  Press({181, 321});  // held on: still the button's
  Release({180, 320});
  EXPECT_EQ(clicks, std::vector<std::string>{"ok"});
  EXPECT_EQ(game.downs + game.ups + game.heldFrames, 0);

  Click({180, 420});  // a greyed-out widget takes nothing, and still covers the game
  EXPECT_EQ(game.downs + game.ups, 0);

  // Beside the widgets the game has the whole press, also when it ends over a button.
  Press({20, 20});
  Release({180, 320});
  EXPECT_EQ(game.downs, 1);
  EXPECT_EQ(game.ups, 1);
  EXPECT_EQ(game.heldFrames, 1);
  EXPECT_EQ(clicks.size(), 1u);

  // A widget switched off while pressed leaves the press with the interface.
  Press({180, 320});
  ok.gameObject().SetActive(false);
  Release({180, 320});
  EXPECT_EQ(game.ups, 1);
  ok.gameObject().SetActive(true);
  Click({180, 320});  // and the next press on it is a click again
  EXPECT_EQ(clicks.size(), 2u);
  EXPECT_EQ(game.downs, 1);
}

TEST_F(ButtonTest, AFingerSlidingOffInTheFrameItLiftsStillClicks) {
  MakeButton("ok");
  world.Tick(1.0f / 60);
  Press({180, 320});
  world.input().PointerMove({300, 320});
  Release({300, 320});
  EXPECT_EQ(clicks.size(), 1u);

  Press({180, 320});  // slid off a frame before it lifted: no click
  world.input().PointerMove({300, 320});
  world.Tick(1.0f / 60);
  Release({300, 320});
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(ButtonTest, ContentCallsRunTheNamedMethodOnTheTarget) {
  GameObject& target = world.CreateObject("Target");
  Pinged& pinged = target.AddComponent<Pinged>();
  Button& b = MakeButton("ok");
  b.onClickCalls = {ButtonCall{&target, "Ping"}, ButtonCall{&target, "Pong"}, ButtonCall{nullptr, "Ping"}};
  world.Tick(1.0f / 60);
  LogCapture log;
  Click({180, 320});
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_EQ(pinged.count, 1);
  EXPECT_EQ(log.Count("Button 'ok': no component of 'Target' has a method 'Pong'"), 1);
  EXPECT_EQ(log.Count("Button 'ok': the target of 'Ping' is missing"), 1);
}

TEST_F(ButtonTest, ToggleFlipsOnEachClickAndShowsItsState) {
  GameObject& o = Widget("toggle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
  GameObject& check = world.CreateObject("Check", &o.transform());
  Image& mark = check.AddComponent<Image>();
  Toggle& t = o.AddComponent<Toggle>();
  t.graphic = &mark;
  std::vector<bool> changes;
  t.onValueChanged = [&changes](bool on) { changes.push_back(on); };
  world.Tick(1.0f / 60);
  EXPECT_FALSE(mark.enabled());  // off from its start

  Click({180, 320});
  EXPECT_TRUE(t.isOn());
  EXPECT_TRUE(mark.enabled());
  Click({180, 320});
  EXPECT_FALSE(t.isOn());
  EXPECT_FALSE(mark.enabled());
  Press({180, 320});
  world.input().PointerMove({300, 320});
  world.Tick(1.0f / 60);
  Release({300, 320});  // slid off before the release: no click
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));

  t.SetIsOn(false);  // no change, no notification
  t.SetIsOnWithoutNotify(true);
  EXPECT_TRUE(mark.enabled());
  t.SetIsOn(false);
  EXPECT_EQ(changes, (std::vector<bool>{true, false, false}));
}

TEST_F(ButtonTest, ToggleStateFromContentShowsAtTheFirstEnabling) {
  GameObject& tpl = world.CreateTemplate("ToggleTemplate");
  tpl.AddComponent<RectTransform>();
  GameObject& check = world.CreateObject("Check", &tpl.transform());
  check.AddComponent<Image>().SetEnabled(false);
  Toggle& t = tpl.AddComponent<Toggle>();
  t.graphic = check.GetComponent<Image>();
  *static_cast<bool*>(ComponentTypeOf<Toggle>().FindField("isOn")->access(&t)) = true;

  GameObject& copy = world.Instantiate(tpl, &canvas->transform());
  const Toggle* copied = copy.GetComponent<Toggle>();
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->isOn());
  const Image* mark = copied->graphic.Get();
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(&mark->transform(), copy.transform().Find("Check"));
  EXPECT_TRUE(mark->enabled());
}

}  // namespace
}  // namespace qd
