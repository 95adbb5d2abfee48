#pragma once
// The interstitial advertisement on the screen: a component that, placed in a scene, puts a
// full-screen panel of the game's own up for every show of the advertising service and
// ends the show when the player presses its close button. While it lives it is the
// service's interstitial presenter.
//
// The object it sits on is kept across scene loads (it must be a root object), so the
// game scene's shows find it.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/services/ads.h"

namespace qd {

class Button;

class InterstitialScreen final : public Component, public InterstitialPresenter {
  QD_COMPONENT(InterstitialScreen)

 public:
  static constexpr int kSortingOrder = 90;

  static void DescribeFields(FieldList<InterstitialScreen>& f) { (void)f; }
  ~InterstitialScreen() override;

  void Awake() override;
  void OnDestroy() override;

  void Open(AdService& ads) override;
  void Close(AdService& ads) override;

  [[nodiscard]] Button* closeButton() const { return close_.Get(); }
  [[nodiscard]] bool isOpen() const { return showing_ != nullptr; }

 private:
  void Build();
  void Detach();

  Ref<GameObject> canvas_;
  Ref<Button> close_;
  AdService* showing_ = nullptr;  // between Open and Close
  bool attached_ = false;
};

}  // namespace qd
