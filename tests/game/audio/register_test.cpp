/*
 * Checks that registration makes the audio classes findable by name, with field descriptions of
 * the expected kinds.
 */
#include "game/audio/register.h"

#include <gtest/gtest.h>

#include "engine/core/component.h"

namespace qd {
namespace {

TEST(RegisterAudioGameComponents, ContentFilesCanNameTheClassesAndTheirSettings) {
  RegisterAudioGameComponents();
  ASSERT_NE(FindComponentType("NiceVibrationsMgr"), nullptr);
  const ComponentType* audio = FindComponentType("AudioManager");
  ASSERT_NE(audio, nullptr);
  ASSERT_NE(audio->FindField("poolSize"), nullptr);
  EXPECT_EQ(audio->FindField("poolSize")->type->kind, FieldKind::Int);
  const FieldDesc* sounds = audio->FindField("sounds");
  ASSERT_NE(sounds, nullptr);
  ASSERT_EQ(sounds->type->kind, FieldKind::Array);
  const TypeDesc& sound = *sounds->type->element;
  // Pins the number and order of an entry's fields, so adding or swapping one fails here. The
  // clip's type goes by the name "sound".
  ASSERT_EQ(sound.fields.size(), 2u);
  EXPECT_EQ(sound.fields[0].name, "name");
  EXPECT_EQ(sound.fields[1].name, "clip");
  EXPECT_EQ(sound.fields[1].type->name, "sound");
}

}  // namespace
}  // namespace qd
