#include <gtest/gtest.h>

#include "engine/core/check.h"
#include "engine/core/log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests read the log through LogCapture; the console only shows problems.
  qd::Log::SetConsoleLevel(qd::LogLevel::Warning);
  // Misuse of an engine call stops the test where it happens (tests of misuse hold a
  // qd::CheckCapture), whether or not the build has asserts.
  qd::SetCheckFailure(qd::CheckFailure::Trap);
  return RUN_ALL_TESTS();
}
