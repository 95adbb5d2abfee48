/*
 * While a collider on the player's layer stays inside, raises a floating random number at its
 * position from time to time, plus for heal and minus for damage.
 */
#include "game/player/OnTrigger.h"

#include <charconv>
#include <string_view>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/core/GameEvents.h"

namespace qd {

namespace {
constexpr int kHealText = 0;
constexpr int kZoneDamageText = 4;
}  // namespace

void OnTrigger::DescribeFields(FieldList<OnTrigger>& f) {
  f.Add("ticTime", &OnTrigger::ticTime)
      .Limit(0, 60)
      .Add("value", &OnTrigger::value)
      .Limit(-10000, 10000)
      .Add("heal", &OnTrigger::heal)
      .Add("damage", &OnTrigger::damage);
}

void OnTrigger::OnTriggerStay(Collider& other) {
  if (other.gameObject().layer != playerLayer) return;
  // The call that brings the timer up to ticTime still returns, so the number appears on the next
  // one.
  if (timer < ticTime) {
    timer += Time::deltaTime();
    return;
  }
  const int n = Random::Range(0, value);
  char text[16];
  text[0] = '+';
  // to_chars writes no terminator, so the length has to come from end.
  const auto end = std::to_chars(text + 1, text + sizeof text, n).ptr;
  const std::string_view number(text + 1, static_cast<size_t>(end - text - 1));
  const Vec3 at = other.transform().position();
  if (heal) FloatingTextEvents::OnTextAsked.Raise(kHealText, at, std::string_view(text, number.size() + 1));
  if (damage) {
    // Swaps only the sign: with both flags set, the two texts show the same number.
    text[0] = '-';
    FloatingTextEvents::OnTextAsked.Raise(kZoneDamageText, at, std::string_view(text, number.size() + 1));
  }
  timer = 0;
}

}  // namespace qd
