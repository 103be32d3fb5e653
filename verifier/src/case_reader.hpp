// Records, replay inputs and --batch lines read from JSON text: simdjson on the hot path, the
// general reader (readJson) for everything simdjson refuses.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "js_value.hpp"
#include "record.hpp"
#include "verify.hpp"

namespace turnaki {

// Bytes past the end of a text that the fast reader may read (simdjson's padding).
inline constexpr std::size_t kReadPadding = 64;

// One --batch line: {"record":…,"inputs":…,"commitment":…}.
struct BatchCase {
  DrawRecord record;
  std::optional<ReplayInputs> inputs;  // absent or null: an integrity check only
  std::optional<std::string> commitment;

  bool operator==(const BatchCase&) const = default;
};

// simdjson refuses some texts that JSON.parse reads (escapes of lone surrogates, integers beyond
// 64 bits, nesting beyond 1024 levels, a leading byte-order mark) and every invalid one; those go
// to readJson, which reads them as JSON.parse does or names the error. Both paths give the same
// results and the same errors. Not shared between threads.
class CaseReader {
 public:
  CaseReader();
  ~CaseReader();
  CaseReader(const CaseReader&) = delete;
  CaseReader& operator=(const CaseReader&) = delete;

  // Each may grow the text's capacity (simdjson reads a little past the end). Throw InputError.
  DrawRecord record(std::string& text);
  ReplayInputs inputs(std::string& text);
  BatchCase batchCase(std::string& text);
  // The same into `into`, reusing the room its strings and lists already have.
  void batchCase(std::string& text, BatchCase& into);
  // The same for a text followed by at least kReadPadding bytes that may be read (not changed).
  void batchCaseInPlace(std::string_view paddedText, BatchCase& into);

  // Texts that went to readJson so far, and --batch lines read by readPlainBatchCase.
  std::size_t fallbacks() const { return fallbacks_; }
  std::size_t plainReads() const { return plainReads_; }

 private:
  struct Parser;
  std::unique_ptr<Parser> parser_;
  std::size_t fallbacks_ = 0;
  std::size_t plainReads_ = 0;
};

// The general path, from a value readJson decoded.
DrawRecord recordFromJson(const Json& value);
BatchCase batchCaseFromJson(const Json& value);

}  // namespace turnaki
