// libFuzzer's entry point for the content fuzz target (built with clang and
// -DQD_LIBFUZZER=ON): the first byte picks the kind of file, the rest is its text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/fuzz/content_fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qd::fuzz::Setup(QD_SOURCE_CONTENT_DIR);
  if (size == 0) return 0;
  const auto kind = static_cast<qd::fuzz::Kind>(data[0] % qd::fuzz::kKindCount);
  qd::fuzz::LoadOne(kind, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  return 0;
}
