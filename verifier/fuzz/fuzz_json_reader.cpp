// libFuzzer target: any bytes through the JSON reader and the record and inputs readers, then a
// verification. Unreadable input must end as InputError, never as a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "json_reader.hpp"
#include "record.hpp"
#include "verify.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const turnaki::Json value = turnaki::readJson(text);
    (void)turnaki::jsToString(value);
    const turnaki::ReplayInputs inputs = turnaki::parseReplayInputs(value);
    if (const auto record = turnaki::parseDrawRecord(value)) {
      (void)turnaki::checkRecordIntegrity(*record);
      (void)turnaki::verifyDraw(*record, inputs, record->commitment);
      (void)turnaki::recordJson(*record);
    }
  } catch (const turnaki::InputError&) {
    // unreadable input is an expected outcome
  } catch (const turnaki::OutcomeTooLong&) {
    // refused, as the command refuses it
  }
  return 0;
}
