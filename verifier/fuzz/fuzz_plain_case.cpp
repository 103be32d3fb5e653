// libFuzzer target: the one-pass --batch line reader against the general reader. Whatever the
// bytes, a line the one-pass reader takes must be valid JSON and read as the general reader reads
// it; a difference aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "case_reader.hpp"
#include "json_reader.hpp"
#include "plain_case.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text.reserve(size + turnaki::kReadPadding);
  turnaki::BatchCase plain;
  if (!turnaki::readPlainBatchCase(text, plain)) return 0;
  try {
    if (turnaki::batchCaseFromJson(turnaki::readJson(text)) != plain) std::abort();
  } catch (const turnaki::InputError&) {
    std::abort();  // the general reader refused a line the one-pass reader took
  }
  return 0;
}
