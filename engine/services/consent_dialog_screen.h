#pragma once
// The consent dialog on the screen: a component that, placed in a scene, draws the
// advertising package's consent dialog with the game's screen widgets and passes the
// player's clicks back to it. While it lives it is the package's dialog presenter (so a
// dialog shown then is never answered by the headless auto-answer).
//
// The dialog shows the content's title and text, one switch per toggle ("ADS", "ANAL"),
// one button per answer button ("accept") and, when the dialog is dismissible, a close
// button in the top-right corner. Everything lives under a canvas drawn over the game
// (sortingOrder 100) that is hidden while the dialog is closed.
//
// The object it sits on is kept across scene loads (it must be a root object), so the
// dialog can be shown again from the game scene.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/services/consent_dialog.h"

namespace qd {

class Button;
class Toggle;

class ConsentDialogScreen final : public Component, public ConsentDialogPresenter {
  QD_COMPONENT(ConsentDialogScreen)

 public:
  static constexpr int kSortingOrder = 100;

  static void DescribeFields(FieldList<ConsentDialogScreen>& f) { (void)f; }
  ~ConsentDialogScreen() override;

  void Awake() override;
  void OnDestroy() override;

  void Open(ConsentDialog& dialog) override;
  void Close(ConsentDialog& dialog) override;

  // The widgets of the dialog last opened (null before, or for an id it does not have).
  [[nodiscard]] Button* button(std::string_view buttonId) const;
  [[nodiscard]] Toggle* toggle(std::string_view toggleId) const;
  [[nodiscard]] Button* closeButton() const { return close_.Get(); }
  [[nodiscard]] bool isOpen() const { return open_ != nullptr; }

 private:
  void Build(const ConsentDialogContent& content);
  void Detach();

  struct Labeled {
    std::string id;
    Ref<Button> button;
    Ref<Toggle> toggle;
  };
  Ref<GameObject> canvas_;
  Ref<Button> close_;
  std::vector<Labeled> buttons_;
  std::vector<Labeled> toggles_;
  const ConsentDialog* builtFor_ = nullptr;  // only compared, never followed
  ConsentDialog* open_ = nullptr;             // between Open and Close
  std::weak_ptr<ConsentDialog> registered_;   // the service's dialog, told to forget us at the end
  bool attached_ = false;
};

}  // namespace qd
