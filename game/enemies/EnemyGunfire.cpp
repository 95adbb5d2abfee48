/*
 * Each activation is one shot: the sound plays, then the line's two ends are set once, so the
 * tracer does not follow a player who moves on. A coroutine hides the line after the delay.
 */
#include "game/enemies/EnemyGunfire.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/line_renderer.h"
#include "game/audio/GameSound.h"
#include "game/core/PlayerBody.h"

namespace qd {

void EnemyGunfire::DescribeFields(FieldList<EnemyGunfire>& f) {
  f.Add("tracer", &EnemyGunfire::tracer)
      .Add("tracerSec", &EnemyGunfire::tracerSec)
      .Limit(0, 10)
      .Add("chestHeight", &EnemyGunfire::chestHeight)
      .Limit(-10, 10);
}

void EnemyGunfire::OnEnable() {
  const Vec3 from = transform().position();
  // Comes before the tracer and player checks, so the shot is heard even when no line can be
  // drawn.
  PlayGameSound(GameSound::kEnemyShot, from);
  LineRenderer* line = tracer.Get();
  if (line == nullptr) return;
  if (!player_) player_ = world().FindObjectOfType<PlayerBody>();
  const PlayerBody* player = player_.Get();
  if (player == nullptr) return;
  if (line->positionCount() != 2) line->SetPositionCount(2);
  line->SetPosition(0, from);
  line->SetPosition(1, player->transform().position() + Vec3{0, chestHeight, 0});
  line->SetEnabled(true);
  StartCoroutine(HideTracerLater());
}

void EnemyGunfire::OnDisable() {
  // Deactivation ends HideTracerLater before it can hide the line, so the line is hidden here.
  if (LineRenderer* line = tracer.Get()) line->SetEnabled(false);
}

Routine EnemyGunfire::HideTracerLater() {
  co_await WaitForSeconds(tracerSec);
  if (LineRenderer* line = tracer.Get()) line->SetEnabled(false);
}

}  // namespace qd
