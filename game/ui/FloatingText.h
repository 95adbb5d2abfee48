#pragma once
// The floating-text manager: short texts that pop up over the game ("+50", damage
// numbers, "miss"), each of a type whose style comes from the style list.
//
//   FloatingTextEvents::OnTextAsked.Raise(0, player.position(), "+50");  // from any folder
//   FloatingText::instance->InitializeScriptableText(0, player.position(), "+50");  // within ui
//
// The event reaches the manager in `instance`, as a direct call would, whether it is
// enabled or not.
//
// Texts come from pools, one per type, filled when the manager starts (`poolSize` each)
// and grown by one whenever a type's texts are all in use; pools never shrink and texts
// are never destroyed, so showing a text normally creates nothing. The manager's object
// belongs on a screen canvas: its texts are placed in screen pixels under it, each type's
// texts under a holder object named "<type name>Parent". The text template (`objectToPool`)
// carries a FloatingTextComponent and, below it, a Text (with an Outline for outlined
// styles) and, for styles with icons, an Image.
//
// A text that would appear over one still showing is lifted above it.
//
// Types the game uses: 0 gains ("+50", "100", heals), 1 hits and damage numbers, 2 strong
// hits ("+30", "10000"), 3 "miss", 4 losses (damage-zone ticks).
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "game/core/GameEvents.h"

namespace qd {

class Camera;
class FloatingTextComponent;
class ScriptableTextTypeList;

class FloatingText final : public Component {
  QD_COMPONENT(FloatingText)

 public:
  // One type's texts.
  struct ObjectPool {
    Ref<Transform> poolHolder;                        // "<type name>Parent", under the manager
    std::vector<Ref<GameObject>> gameObject;          // in the order of making
    std::vector<Ref<FloatingTextComponent>> component;  // at the same indices
  };

  // The manager callers use: the first one to start while it was empty. Reads empty once
  // that manager is destroyed, so the next one to start takes over.
  static inline Ref<FloatingText> instance;
  // The text types the game shows (0 to 4 above): the style list holds at least these.
  static constexpr int kTypesUsed = 5;

  static void DescribeFields(FieldList<FloatingText>& f);
  // At load: the text template exists and carries a FloatingTextComponent, and the style
  // list has a style for every type the game shows.
  static void CheckContent(const FloatingText& self, ContentProblems& problems);

  // Shows `msg` in the style of type `listPosition` at the world point `pos` (moved by the
  // style's offset and scatter; on-screen styles ignore it). A type outside the style list,
  // or a world style with no camera to place it, logs an error and shows nothing.
  void InitializeScriptableText(int listPosition, Vec3 pos, std::string_view msg);
  // Hides every text of every type except the last one made of each type.
  void DisableAll();

  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void TextAsked(int listPosition, Vec3 pos, std::string_view msg);
  void CreateParent();
  void InitializePools();
  // A free text of type `index`, made active; a new one when all are in use. -1 when no
  // text object can be made.
  int GetIndex(int index);
  // A copy of objectToPool under the pool's holder, appended to the pool; null when
  // objectToPool is missing or has no FloatingTextComponent.
  GameObject* AddToPool(ObjectPool& pool);
  [[nodiscard]] Camera* PlacingCamera() const;
  // Lifts a text just shown above every other text showing that its box would cover, so
  // texts asked for together (a kill's points and the level bonus) stand stacked.
  void KeepClearOfOthers(FloatingTextComponent& fresh) const;

  // Settings (from the scene).
  Ref<Camera> targetCamera;  // empty: the main camera at each spawn
  int poolSize = 0;          // texts made per type at start
  Ref<GameObject> objectToPool;  // the text template; carries a FloatingTextComponent
  std::shared_ptr<const ScriptableTextTypeList> textTypeList;

  std::vector<ObjectPool> objectPool;  // one per type, in type order
  bool reportedTemplate_ = false;      // a bad objectToPool is logged once
};

}  // namespace qd
