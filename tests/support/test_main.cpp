#include <gtest/gtest.h>

#include "engine/core/log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests read the log through LogCapture; the console only shows problems.
  qd::Log::SetConsoleLevel(qd::LogLevel::Warning);
  return RUN_ALL_TESTS();
}
