// Builders shared by the verifier's tests: records made the way the front end's recording
// variants make them.
#pragma once

#include <string>
#include <vector>

#include "draws.hpp"
#include "hash.hpp"
#include "record.hpp"
#include "verify.hpp"

namespace turnaki::test {

inline Bytes witnessOf(std::uint8_t seed) {
  Bytes w(32);
  for (std::size_t i = 0; i < w.size(); ++i) w[i] = static_cast<std::uint8_t>(seed * 31 + i * 7);
  return w;
}

inline ReplayInputs winnersInputs(std::vector<DrawEntry> entries, WinnerOptions options = {}) {
  ReplayInputs inputs;
  inputs.entries = std::move(entries);
  inputs.options = options;
  return inputs;
}

// The record a recorded draw would leave for these inputs under the domain.
inline DrawRecord recordFor(std::string_view domain, const ReplayInputs& inputs,
                            const Bytes& witness, std::string_view assurance = "receipt") {
  return makeDrawRecord(domain, *canonicalLines(domain, inputs), witness,
                        replayOutcome(domain, witness, inputs), assurance);
}

inline std::vector<DrawEntry> sampleEntries() {
  return {{"a", "Ann", 2, true}, {"b", "Bo", std::nullopt, true}, {"c", "Cy", 0.5, true},
          {"d", "Di", 1, false}, {"e", "   ", 3, true},           {"f", "Fay 😀", 999, true}};
}

}  // namespace turnaki::test
