// libFuzzer target: any text as a receipt link fragment, decoded and, when readable, row-checked.
#include <cstddef>
#include <cstdint>
#include <string>

#include "receipt_link.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string raw(reinterpret_cast<const char*>(data), size);
  // Half the inputs as base64url payloads, so that the fuzzer reaches the JSON behind the prefix.
  const std::string fragment =
      size > 0 && data[0] % 2 == 0
          ? "#receipt=" + turnaki::base64UrlEncode(turnaki::ByteView(data + 1, size - 1))
          : raw;
  const turnaki::DecodedLink link = turnaki::decodeReceiptLink(fragment);
  if (link.reading == turnaki::LinkReading::Readable) {
    (void)turnaki::checkReceiptRows(link.bundle);
    (void)turnaki::encodeReceiptLink(link.bundle);
  }
  return 0;
}
