// The four draw operations and their canonical input lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hash.hpp"

namespace turnaki {

inline constexpr std::string_view kWinnersDomain = "turnaki/winners/v1";
inline constexpr std::string_view kTeamsDomain = "turnaki/teams/v1";
inline constexpr std::string_view kShuffleDomain = "turnaki/shuffle/v1";
inline constexpr std::string_view kSampleDomain = "turnaki/sample/v1";

struct DrawEntry {
  std::string id;
  std::string text;
  std::optional<double> weight;  // absent: 1 in the canonical line, 1000 scaled
  bool enabled = true;

  bool operator==(const DrawEntry&) const = default;
};

struct WinnerOptions {
  bool weighted = false;
  double winnerCount = 1;
  bool allowRepeats = false;

  bool operator==(const WinnerOptions&) const = default;
};

double normaliseWinnerCount(double winnerCount);
double normaliseTeamCount(double teamCount, std::size_t names);
double normaliseSampleSize(double sampleSize);
double scaledWeight(const DrawEntry& entry, bool weighted);
bool isEligible(const DrawEntry& entry);

// Winners as indexes into `entries`, in draw order.
std::vector<std::size_t> drawWinners(ByteView witness, const std::vector<DrawEntry>& entries,
                                     const WinnerOptions& options);
// The same into `winners`, reusing its room.
void drawWinnersInto(ByteView witness, const std::vector<DrawEntry>& entries,
                     const WinnerOptions& options, std::vector<std::size_t>& winners);
// The same on the witness's key built beforehand (DrawStream::keyOf), and the stream's first block
// when that is known too (WitnessHashing).
void drawWinnersInto(const HmacSha256& key, const std::vector<DrawEntry>& entries,
                     const WinnerOptions& options, std::vector<std::size_t>& winners,
                     const Digest* firstBlock = nullptr);
std::vector<std::vector<std::string>> drawTeams(ByteView witness,
                                                const std::vector<std::string>& names,
                                                double teamCount);
std::vector<std::string> drawShuffle(ByteView witness, const std::vector<std::string>& items);
std::vector<std::string> drawSample(ByteView witness, const std::vector<std::string>& items,
                                    double sampleSize);

std::vector<std::string> winnersLines(const std::vector<DrawEntry>& entries,
                                      const WinnerOptions& options);
// The input digest of winnersLines, written straight into the digest text (a replay's hot path,
// in winners_digest.cpp); `beside` runs its jobs alongside the digest's blocks.
Digest winnersInputDigest(const std::vector<DrawEntry>& entries, const WinnerOptions& options,
                          Sha256SideJobs* beside = nullptr);
std::vector<std::string> teamsLines(const std::vector<std::string>& names, double teamCount);
std::vector<std::string> sampleLines(const std::vector<std::string>& items, double sampleSize);

}  // namespace turnaki
