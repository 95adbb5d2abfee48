// The game's screen canvas as content gives it: content/templates/GameCanvas.json and the
// combo text it copies, and a small scene (content/test/menu) that puts the canvas in play.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/animation/animation_components.h"
#include "engine/animation/animator.h"
#include "engine/content/content.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register.h"
#include "engine/ui/text.h"
#include "game/ui/MenuController.h"
#include "game/services/GPDR.h"
#include "game/services/services_register.h"
#include "game/ui/menu_register.h"

namespace qd {
namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60;

// Without QD_SOURCE_DIR the working directory has to be the source root, because the fixture
// copies content/ from below it.
fs::path SourceDir() {
  const char* source = std::getenv("QD_SOURCE_DIR");
  return source != nullptr ? fs::path(source) : fs::current_path();
}

// Runs once for the template test and again for each MenuScene test in the same process, so
// registering a class a second time must do no harm.
void RegisterClasses() {
  RegisterUiComponents();
  RegisterAnimationComponents();
  RegisterMenuGameComponents();
  RegisterServicesGameComponents();  // the privacy entry's consent component
}

// The game's templates and fonts plus the test scene, as a content root of their own for the test's
// life (a scene file must sit under the root's scenes/).
class MenuContent {
 public:
  // The old root is saved in the initialiser, before SetRoot replaces it. The process id in the
  // directory name keeps test processes that run side by side out of each other's files, and the
  // remove_all clears what an earlier process with the same id may have left.
  MenuContent() : previousRoot_(Content::root()) {
    dir_ = fs::temp_directory_path() / ("qd_menu_content_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy(SourceDir() / "content" / "templates", dir_ / "templates", fs::copy_options::recursive);
    fs::copy(SourceDir() / "content" / "fonts", dir_ / "fonts", fs::copy_options::recursive);
    fs::copy(SourceDir() / "content" / "fonts.json", dir_ / "fonts.json");
    // Copied into the root itself, so the test's folders merge with the game's. No overwrite
    // option is given, so fs::copy throws if a test file has the same path as a file already
    // copied.
    fs::copy(SourceDir() / "content" / "test" / "menu", dir_, fs::copy_options::recursive);
    Content::SetRoot(dir_.string());
  }
  // The root is put back before the directory goes, so it does not name a deleted folder. The
  // error_code overload keeps a failed removal from throwing out of the destructor, which would
  // end the process.
  ~MenuContent() {
    Content::SetRoot(previousRoot_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // A copy would reset the root and delete the directory while the first object still uses them.
  MenuContent(const MenuContent&) = delete;
  MenuContent& operator=(const MenuContent&) = delete;

 private:
  fs::path dir_;
  std::string previousRoot_;
};

// Brings both kinds of reference down to the object they point at, or null when unset. A component
// reference goes through the type's own getComponent, since its static class is not known here; a
// field of another kind must not be passed in.
const GameObject* ObjectOf(const FieldDesc& f, void* owner) {
  void* field = f.access(owner);
  if (f.type->kind == FieldKind::ObjectRef) return static_cast<Ref<GameObject>*>(field)->Get();
  const Component* c = f.type->getComponent(field);
  return c != nullptr ? &c->gameObject() : nullptr;
}

// The root counts as inside, so a reference back to the canvas object passes.
bool InTree(const GameObject& o, const GameObject& root) {
  return &o == &root || o.transform().IsChildOf(root.transform());
}

// Walks the controller's field table instead of a list of names, so a reference field added later
// is checked without a change here, while a field of a new kind fails in the default branch until
// it gets a case.
TEST(GameCanvasContent, TheTemplateLoadsWithEveryReferenceInsideTheCanvas) {
  RegisterClasses();
  World world;
  LoadResult result;
  GameObject* canvas = Content::LoadTemplate(world, "GameCanvas", result);
  ASSERT_NE(canvas, nullptr) << result.Summary();
  ASSERT_TRUE(result.ok) << result.Summary();
  MenuController* menu = canvas->GetComponent<MenuController>();
  ASSERT_NE(menu, nullptr);

  const ComponentType& type = ComponentTypeOf<MenuController>();
  // The field accessors take this owner pointer, not the component itself.
  void* owner = type.fieldOwner(*menu);
  for (const FieldDesc& f : type.fields) {
    SCOPED_TRACE(f.name);
    switch (f.type->kind) {
      case FieldKind::ObjectRef:
      case FieldKind::ComponentRef: {
        const GameObject* target = ObjectOf(f, owner);
        if (f.name == "floorLevelTxt") {
          EXPECT_EQ(target, nullptr);  // a label of the 3D scene: the scene sets it
        } else if (f.name == "prebafComboTxt") {
          // A template of its own and not a child of the canvas, so it is checked by name and
          // components instead of by InTree.
          ASSERT_NE(target, nullptr);
          EXPECT_EQ(target->name, "ComboText");
          EXPECT_NE(target->GetComponent<Text>(), nullptr);
          EXPECT_NE(target->GetComponent<Animator>(), nullptr);
        } else {
          ASSERT_NE(target, nullptr);
          EXPECT_TRUE(InTree(*target, *canvas)) << target->name;
        }
        break;
      }
      // An array holds either object references or strings: an element that is not an object
      // reference is read as a std::string, so an array of another type needs its own branch.
      case FieldKind::Array: {
        const size_t n = f.type->size(f.access(owner));
        EXPECT_GT(n, 0u);
        for (size_t i = 0; i < n; ++i) {
          void* element = f.type->at(f.access(owner), i);
          if (f.type->element->kind == FieldKind::ObjectRef) {
            const GameObject* pip = static_cast<Ref<GameObject>*>(element)->Get();
            ASSERT_NE(pip, nullptr) << i;
            EXPECT_TRUE(InTree(*pip, *canvas));
            EXPECT_FALSE(pip->activeSelf()) << "pips start unlit";
          } else {
            EXPECT_FALSE(static_cast<std::string*>(element)->empty()) << i;
          }
        }
        // Fever is raised at the third lit pip, so with fewer pips the meter could not reach it.
        if (f.name == "feverProgress") {
          EXPECT_EQ(n, 3u);
        }
        break;
      }
      default:
        ADD_FAILURE() << "a setting of an unexpected kind";
    }
  }

  // The start screen is up; every other panel is hidden and transparent.
  const Transform& t = canvas->transform();
  EXPECT_TRUE(t.Find("StartMenu")->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(t.Find("StartMenu")->GetComponent<CanvasGroup>()->alpha, 1);
  for (const char* hidden : {"HUD", "BossBar", "LevelPassed", "Character", "Settings", "Reward"}) {
    SCOPED_TRACE(hidden);
    ASSERT_NE(t.Find(hidden), nullptr);
    EXPECT_FALSE(t.Find(hidden)->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(t.Find(hidden)->GetComponent<CanvasGroup>()->alpha, 0);
  }
  EXPECT_EQ(t.Find("StartMenu/Title")->GetComponent<Text>()->text, "QUICKDRAW");
  EXPECT_EQ(t.Find("StartMenu/TapToPlay")->GetComponent<Text>()->text, "TAP TO PLAY");
  for (const char* close : {"Character/CloseButton", "Settings/Panel/CloseButton", "Reward/Panel/CloseButton"}) {
    EXPECT_EQ(t.Find(std::string(close) + "/Label")->GetComponent<Text>()->text, "CLOSE") << close;
  }
  EXPECT_NE(t.Find("Consent")->GetComponent<GPDR>(), nullptr);  // behind the privacy entry
}

// The member order matters. The content is built before the world, so the root is in place when
// the constructor loads the scene, and it is destroyed after the world, so the files outlive the
// objects loaded from them.
class MenuScene : public ::testing::Test {
 protected:
  MenuScene() {
    RegisterClasses();
    RenderSystem::Of(world).SetScreenSize(720, 1280);
    const LoadResult r = Content::LoadScene(world, "MenuScene");
    // ASSERT cannot be used in a constructor, so a failed load does not stop here; each test
    // asserts menu first for that reason.
    EXPECT_TRUE(r.ok) << r.Summary();
    menu = MenuController::Instance();
    world.Tick(kFrame);
  }
  // Rounds up to whole frames: 0.9 s is about 54 ticks.
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) world.Tick(kFrame);
  }
  [[nodiscard]] Transform& Canvas() const { return menu->transform(); }
  // The path starts below the canvas and must name an existing object, since the result of Find is
  // used directly.
  [[nodiscard]] GameObject& At(const char* path) const { return Canvas().Find(path)->gameObject(); }
  [[nodiscard]] const std::string& TextAt(const char* path) const { return At(path).GetComponent<Text>()->text; }

  MenuContent content;
  World world;
  MenuController* menu = nullptr;
};

TEST_F(MenuScene, EveryWidgetFitsAPortraitScreenAndEveryTextItsBox) {
  ASSERT_NE(menu, nullptr);
  // Long values, as late in the game.
  menu->UpdateHudScore(9999999);
  menu->HUDSetLevel(999);
  menu->SetTotalScoreStart(9999999);
  menu->SetStartLevel(999);
  menu->ShowLevelPassMenu(999);
  menu->BossSetName("Zakmelcodan Bossvork");
  // Portrait phones from the smallest to the tallest, a narrow window and a desktop one.
  const Vec2 screens[] = {{360, 640}, {400, 900}, {720, 1280}, {1080, 2340}, {1440, 3200}, {1280, 720}};
  for (const Vec2 screen : screens) {
    SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)));
    RenderSystem::Of(world).SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    // One frame at the new size lets the canvas take it up before the rectangles are read.
    world.Tick(kFrame);
    for (RectTransform* r : menu->gameObject().GetComponentsInChildren<RectTransform>(true)) {
      if (r->gameObject().transform().IsChildOf(At("ComboPanel").transform())) continue;
      r->Sync();  // hidden panels have not been laid out yet
      const Rect s = r->screenRect();
      const std::string& name = r->gameObject().name;
      // Half a pixel is allowed on each edge for rounding in the layout.
      EXPECT_GE(s.x, -0.5f) << name;
      EXPECT_GE(s.y, -0.5f) << name;
      EXPECT_LE(s.x + s.width, screen.x + 0.5f) << name;
      EXPECT_LE(s.y + s.height, screen.y + 0.5f) << name;
      if (Text* text = r->GetComponent<Text>()) {
        // The text is measured against the local rect, not against the screen rect above, which is
        // in pixels of the current screen.
        const Vec2 need = text->preferredSize();
        EXPECT_LE(need.x, r->rect().width) << name << ": " << text->text;
        EXPECT_LE(need.y, r->rect().height) << name << ": " << text->text;
      }
    }
  }
}

TEST_F(MenuScene, TheCanvasPlaysItsPartInTheScene) {
  ASSERT_NE(menu, nullptr);
  menu->HUDSetLevel(4);
  // The label belongs to the scene and not to the canvas, so it is looked up in the world. The
  // template leaves this reference empty; the text arriving here shows that the scene filled it
  // in.
  EXPECT_EQ(world.Find("FloorLabel")->transform().Find("Text")->GetComponent<Text>()->text, "Level 4");
  EXPECT_EQ(TextAt("HUD/Level"), "Level 4");
  EXPECT_EQ(TextAt("HUD/FromLevel/Number"), "4");
  EXPECT_EQ(TextAt("HUD/ToLevel/Number"), "5");

  // Has to come before the HUD checks, because the HUD does not show while the start screen is up.
  // The start screen takes 0.3 s to go and the HUD 0.5 s to come, so 0.9 s covers both.
  menu->HideStartMenu();  // the first tap
  Run(0.9f);
  EXPECT_FALSE(At("StartMenu").activeSelf());
  EXPECT_TRUE(At("HUD").activeSelf());
  EXPECT_FLOAT_EQ(At("HUD").GetComponent<CanvasGroup>()->alpha, 1);

  for (int i = 0; i < 3; ++i) menu->UpdateFever();
  for (const char* pip : {"HUD/Fever/Slot1/Pip", "HUD/Fever/Slot2/Pip", "HUD/Fever/Slot3/Pip"}) {
    // Read through the hierarchy, so the HUD and the slot above the pip must be active too.
    EXPECT_TRUE(At(pip).activeInHierarchy()) << pip;
  }

  // With an empty string the copy keeps the template's own text. It exists as soon as the call
  // returns, and 0.6 s outlasts it.
  menu->ShowCombo("", 30);
  ASSERT_EQ(At("ComboPanel").transform().childCount(), 1);
  EXPECT_EQ(At("ComboPanel").transform().GetChild(0).GetComponent<Text>()->text, "COMBO!");
  Run(0.6f);
  EXPECT_EQ(At("ComboPanel").transform().childCount(), 0);

  menu->BossSetName("Melco Zak");
  menu->BossCanvasShow(true);
  menu->BossInitLives(3);
  menu->BossDecreaseCurLive(1);
  // Long enough for the boss bar to fade in over 0.2 s and for the HUD to fade out over the 0.5 s
  // after that; the lost life is taken off at a tween update, so it needs frames too.
  Run(0.8f);
  EXPECT_FALSE(At("HUD").activeSelf());
  EXPECT_TRUE(At("BossBar").activeSelf());
  EXPECT_EQ(TextAt("BossBar/Name"), "Melco Zak");
  const RectTransform* fill = At("BossBar/Lives/Fill").GetComponent<RectTransform>();
  ASSERT_NE(fill, nullptr);
  EXPECT_NEAR(fill->anchorMax.x, 2.0f / 3, 1e-5f);  // two lives of three

  menu->ShowLevelPassMenu(4);
  EXPECT_EQ(TextAt("LevelPassed/Info"), "LEVEL 4 PASSED");
  // The result of 1 shows that the name found its method.
  EXPECT_EQ(menu->gameObject().SendMessage("ShowSettingsMenu"), 1);
  Run(0.6f);
  EXPECT_TRUE(At("Settings").activeSelf());
  EXPECT_FALSE(RenderSystem::Of(world).lastFrame().overlay.empty());
}

}  // namespace
}  // namespace qd
