// The C++ engine's side of bench/engine.sh: winners draws, a fairness-lab run, record replays,
// OpenSSL's SHA-256 rate (the hashing limit of a replay) and hostile records, each on one core.
// --records=FILE names the JSON lines ({record, inputs}) to replay.
#include <benchmark/benchmark.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "case_reader.hpp"
#include "cli.hpp"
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

// Records already in memory, through verifyDraws (which asks for the next record's memory while
// one replays): 100,000 records are far larger than the caches.
void BM_Replay(benchmark::State& state) {
  std::vector<Case> cases;
  for (const std::string& line : recordLines()) cases.push_back(readCase(line));
  // The hashing one replay needs, on average: the limit that no replay can beat.
  const std::uint64_t before = sha256Compressions();
  for (const Case& c : cases) verifyDraw(c.record, c.inputs);
  state.counters["compressions"] =
      static_cast<double>(sha256Compressions() - before) / static_cast<double>(cases.size());
  std::size_t invalid = 0;
  for (auto _ : state) {
    verifyDraws(cases, [&](const RecordVerdict& v) { invalid += v.valid ? 0 : 1; });
  }
  if (invalid > 0) state.SkipWithError("a record did not verify");
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(cases.size()));
}
BENCHMARK(BM_Replay)->Unit(benchmark::kMillisecond);

// Parsing as turnaki-verify --batch does it: each line into the same case.
void BM_ReplayWithParsing(benchmark::State& state) {
  std::vector<std::string> lines = recordLines();
  CaseReader reader;
  BatchCase c;
  std::size_t invalid = 0;
  for (auto _ : state) {
    for (std::string& line : lines) {
      reader.batchCase(line, c);
      invalid += verifyDraw(c.record, *c.inputs).valid ? 0 : 1;
    }
  }
  if (invalid > 0) state.SkipWithError("a record did not verify");
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}
BENCHMARK(BM_ReplayWithParsing)->Unit(benchmark::kMillisecond);

// OpenSSL's own SHA-256 over 64 KiB messages: compressions (64-byte blocks) per second, the
// ceiling's rate (the replays may hash on the processor's SHA instructions themselves).
void BM_Sha256(benchmark::State& state) {
  const std::vector<unsigned char> data(64 * 1024, 0x5a);
  unsigned char digest[SHA256_DIGEST_LENGTH];
  for (auto _ : state) {
    SHA256(data.data(), data.size(), digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(data.size() / 64 + 1));
}
BENCHMARK(BM_Sha256)->Unit(benchmark::kMicrosecond);

// Records made to keep a verifier busy: outcomes padded to their huge winner counts, within the
// 64 MiB file limit. Each is verified once by the command, files read and parsed, output dropped.
struct Hostile {
  std::string name;
  std::string record;
  std::string inputs;
};

// An outcome of `outcomeSize` elements, the first one `first` when given.
std::string hostileRecord(std::size_t outcomeSize, const std::string& element,
                          const std::string& first = "") {
  std::string out =
      R"({"engine":"TurnakiEngine","engineVersion":"3.0.0","domain":"turnaki/winners/v1",)"
      R"("inputDigest":")" +
      std::string(64, '0') + R"(","witness":")" + std::string(64, '7') + R"(","commitment":")" +
      std::string(64, '0') + R"(","outcome":[)";
  out.reserve(out.size() + outcomeSize * (element.size() + 1) + 32);
  for (std::size_t k = 0; k < outcomeSize; ++k) {
    if (k > 0) out.push_back(',');
    out.append(k == 0 && !first.empty() ? first : element);
  }
  out.append(R"(],"assurance":"receipt"})");
  return out;
}

// `firstId` replaces the first entry's id when given.
std::string hostileInputs(std::size_t entries, bool weighted, std::size_t count, bool repeats,
                          const std::string& firstId = "") {
  std::string out = R"({"entries":[)";
  for (std::size_t i = 0; i < entries; ++i) {
    if (i > 0) out.push_back(',');
    const std::string n = std::to_string(i);
    out.append(R"({"id":")").append(i == 0 && !firstId.empty() ? firstId : "e" + n);
    out.append(R"(","text":"Entry )").append(n).append("\"");
    if (weighted) out += R"(,"weight":)" + std::to_string(1 + i % 7);
    out.push_back('}');
  }
  out += R"(],"options":{"weighted":)" + std::string(weighted ? "true" : "false") +
         R"(,"winnerCount":)" + std::to_string(count) + R"(,"allowRepeats":)" +
         (repeats ? "true" : "false") + "}}";
  return out;
}

std::vector<Hostile> hostileCases() {
  constexpr std::size_t kFileLimit = std::size_t{64} << 20;
  const std::size_t strings = (kFileLimit - 512) / 4;  // "0",
  const std::size_t numbers = (kFileLimit - 512) / 2;  // 0,
  return {
      {"1,000,000 winners, repeats, over 10,000 weighted entries",
       hostileRecord(1'000'000, R"("e0")"), hostileInputs(10'000, true, 1'000'000, true)},
      {"1,000,000 winners without repeats over 1,000,000 entries",
       hostileRecord(1'000'000, R"("e0")"), hostileInputs(1'000'000, false, 1'000'000, false)},
      {"1,000,000 weighted winners without repeats over 1,000,000 entries",
       hostileRecord(1'000'000, R"("e0")"), hostileInputs(1'000'000, true, 1'000'000, false)},
      {"4,000,000 winners (the most read), repeats over 2 entries, outcome of texts",
       hostileRecord(kMaxOutcomeElements, R"("0")"),
       hostileInputs(2, false, kMaxOutcomeElements, true)},
      {"4,000,000 winners (the most read), repeats over 2 entries, outcome of numbers",
       hostileRecord(kMaxOutcomeElements, "0"), hostileInputs(2, false, kMaxOutcomeElements, true)},
      {"64 MiB outcome of short texts, refused", hostileRecord(strings, R"("0")"),
       hostileInputs(2, false, strings, true)},
      {"64 MiB outcome of numbers, refused", hostileRecord(numbers, "0"),
       hostileInputs(2, false, numbers, true)},
      // Texts simdjson refuses as they stand: rewritten for it, or refused after a scan.
      {"4,000,000 winners, outcome of texts opening with a lone-surrogate escape",
       hostileRecord(kMaxOutcomeElements, R"("0")", R"("\ud800")"),
       hostileInputs(2, false, kMaxOutcomeElements, true)},
      {"64 MiB outcome of short texts opening with a lone-surrogate escape, refused",
       hostileRecord(strings, R"("0")", R"("\ud800")"), hostileInputs(2, false, strings, true)},
      {"64 MiB outcome of numbers opening with a 30-digit integer, refused",
       hostileRecord(numbers, "0", "123456789012345678901234567890"),
       hostileInputs(2, false, numbers, true)},
      {"64 MiB outcome with a lone-surrogate escape, not valid JSON at its end",
       hostileRecord(strings, R"("0")", R"("\ud800")") + "x", hostileInputs(2, false, 1, true)},
      // JSON.parse reads it as Infinity: read, not refused, without a copy per pass.
      {"one 60,000,001-digit integer in the outcome",
       hostileRecord(1, R"("e0")", "1" + std::string(60'000'000, '0')),
       hostileInputs(2, false, 1, false)},
      {"1,500,000 entries (60 MiB) with a lone-surrogate escape in an id, one winner",
       hostileRecord(1, R"("e1")"), hostileInputs(1'500'000, false, 1, false, R"(\ud800)")},
  };
}

void BM_Hostile(benchmark::State& state, const std::filesystem::path& record,
                const std::filesystem::path& inputs) {
  for (auto _ : state) {
    std::istringstream in;
    std::ostringstream out, err;
    runCli({record.string(), "--inputs", inputs.string()}, in, out, err);
  }
}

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
    benchmark::SetBenchmarkFilter("BM_Winners|BM_FairnessLab|BM_Sha256|BM_Hostile");
  }
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      std::string("turnaki-hostile-").append(std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  int k = 0;
  for (const Hostile& h : hostileCases()) {
    const auto record = dir / std::string("record").append(std::to_string(k)).append(".json");
    const auto inputs = dir / std::string("inputs").append(std::to_string(k++)).append(".json");
    std::ofstream(record, std::ios::binary) << h.record;
    std::ofstream(inputs, std::ios::binary) << h.inputs;
    benchmark::RegisterBenchmark(std::string("BM_Hostile/").append(h.name).c_str(), BM_Hostile,
                                 record, inputs)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(dir);
  return 0;
}
