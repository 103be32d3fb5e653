// The C++ engine's side of bench/engine.sh: winners draws, a fairness-lab run and record replays,
// each on one core. --records=FILE names the JSON lines ({record, inputs}) to replay.
#include <benchmark/benchmark.h>
#include <openssl/rand.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "draws.hpp"
#include "json_reader.hpp"
#include "record.hpp"
#include "verify.hpp"

namespace {

using namespace turnaki;

std::string recordsFile;

// The same lists the Node side draws from: ids e0…, texts "Entry 0"…, weights 1 to 5.5.
std::vector<DrawEntry> benchEntries(std::size_t n) {
  std::vector<DrawEntry> entries;
  entries.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    DrawEntry e{"e", "Entry ", 1 + static_cast<double>(i % 10) / 2, true};
    e.id += std::to_string(i);
    e.text += std::to_string(i);
    entries.push_back(std::move(e));
  }
  return entries;
}

void BM_Winners(benchmark::State& state) {
  const std::vector<DrawEntry> entries = benchEntries(static_cast<std::size_t>(state.range(0)));
  const WinnerOptions options{true, 1, false};
  Bytes witness(32, 7);
  std::uint64_t n = 0;
  for (auto _ : state) {
    std::memcpy(witness.data(), &n, sizeof n);  // a different stream each draw
    ++n;
    benchmark::DoNotOptimize(drawWinners(witness, entries, options));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Winners)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// As the fairness lab runs: 50,000 draws, each on its own fresh witness, one winner, repeats
// allowed, 20 weighted entries; the witnesses come from one call to the secure source.
void BM_FairnessLab(benchmark::State& state) {
  constexpr std::size_t kDraws = 50000;
  const std::vector<DrawEntry> entries = benchEntries(20);
  const WinnerOptions options{true, 1, true};
  Bytes pool(kDraws * 32);
  for (auto _ : state) {
    if (RAND_bytes(pool.data(), static_cast<int>(pool.size())) != 1) {
      state.SkipWithError("no secure random source");
      break;
    }
    std::vector<std::uint32_t> counts(entries.size());
    for (std::size_t k = 0; k < kDraws; ++k) {
      const ByteView witness(pool.data() + k * 32, 32);
      for (const std::size_t i : drawWinners(witness, entries, options)) ++counts[i];
    }
    benchmark::DoNotOptimize(counts.data());
  }
}
BENCHMARK(BM_FairnessLab)->Unit(benchmark::kMillisecond);

std::vector<std::string> recordLines() {
  std::ifstream in(recordsFile, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open the records file " + recordsFile);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct Case {
  DrawRecord record;
  ReplayInputs inputs;
};

Case readCase(const std::string& line) {
  const Json value = readJson(line);
  return {*parseDrawRecord(value["record"]), parseReplayInputs(value["inputs"])};
}

void BM_Replay(benchmark::State& state) {
  std::vector<Case> cases;
  for (const std::string& line : recordLines()) cases.push_back(readCase(line));
  std::size_t invalid = 0;
  for (auto _ : state) {
    for (const Case& c : cases) invalid += verifyDraw(c.record, c.inputs).valid ? 0 : 1;
  }
  if (invalid > 0) state.SkipWithError("a record did not verify");
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(cases.size()));
}
BENCHMARK(BM_Replay)->Unit(benchmark::kMillisecond);

void BM_ReplayWithParsing(benchmark::State& state) {
  const std::vector<std::string> lines = recordLines();
  std::size_t invalid = 0;
  for (auto _ : state) {
    for (const std::string& line : lines) {
      const Case c = readCase(line);
      invalid += verifyDraw(c.record, c.inputs).valid ? 0 : 1;
    }
  }
  if (invalid > 0) state.SkipWithError("a record did not verify");
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}
BENCHMARK(BM_ReplayWithParsing)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--records=", 10) == 0) {
      recordsFile = argv[i] + 10;
    } else {
      rest.push_back(argv[i]);
    }
  }
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  if (recordsFile.empty()) {
    benchmark::SetBenchmarkFilter("BM_Winners|BM_FairnessLab");
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
