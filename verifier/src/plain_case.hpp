// The one-pass reader for --batch lines of the plain shape that the studio and the cross-check
// write: known keys, each once, values of the expected types, texts without escapes. Such a line
// is read straight into its case, with no tree built; anything else is declined and left to
// CaseReader's general paths, which decide it exactly as they always have.
#pragma once

#include <string_view>

#include "case_reader.hpp"

namespace turnaki {

// Reads `text`, followed by at least kReadPadding readable bytes, into `into` when the line has
// the plain shape and is valid JSON; false otherwise, with `into` then holding part of the line.
// A case it reads is the one the general paths read.
bool readPlainBatchCase(std::string_view text, BatchCase& into);

}  // namespace turnaki
