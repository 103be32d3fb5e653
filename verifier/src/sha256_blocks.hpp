// SHA-256's compression function over whole 64-byte blocks, one message or two side by side.
//
// A replay hashes a dozen short, independent messages (the witness, the HMAC pads, the digest
// text, the stream's blocks). One compression waits on its own rounds, one after the other; the
// CPU's SHA instructions can run a second message's rounds in those waits, so two messages take
// little longer than one. Where the CPU has no SHA instructions, OpenSSL's compression runs them
// one after the other, with the same results.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace turnaki {

// The eight working words A..H of a SHA-256 state.
using Sha256State = std::array<std::uint32_t, 8>;

inline constexpr Sha256State kSha256Initial = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                               0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// SHA-256 compressions (64-byte blocks) this thread has run, here and through hash.hpp: the
// benchmark measures a replay's hashing work with it.
std::uint64_t sha256Compressions();
void countSha256Compressions(std::uint64_t n);

// Runs `n` consecutive 64-byte blocks through the state.
void compressBlocks(Sha256State& state, const std::uint8_t* blocks, std::size_t n);

// Two independent messages at once: `a` takes `na` blocks from `blocksA`, `b` takes `nb` from
// `blocksB`; the longer one finishes alone. The states must be distinct.
void compressBlocksPair(Sha256State& a, const std::uint8_t* blocksA, std::size_t na, Sha256State& b,
                        const std::uint8_t* blocksB, std::size_t nb);

// One-block compressions that can run beside a longer message, each asked for once the one before
// it is done (so a job may start from an earlier job's result).
class Sha256SideJobs {
 public:
  virtual ~Sha256SideJobs() = default;
  // The next job's state and block (which stay valid until the job is done); false when none is
  // left.
  virtual bool next(Sha256State*& state, const std::uint8_t*& block) = 0;
};

// `n` blocks through `state`, with side jobs run beside them two at a time while both last.
void compressBlocksBeside(Sha256State& state, const std::uint8_t* blocks, std::size_t n,
                          Sha256SideJobs& side);
// Runs the side jobs that are left, one after the other.
void runSideJobs(Sha256SideJobs& side);

// The digest of a state: its words, big-endian.
void writeSha256Digest(std::uint8_t* out, const Sha256State& state);

// True when the CPU's SHA instructions do the work. Tests turn them off to check the other path
// (not while other threads hash).
bool sha256UsesCpuInstructions();
void sha256AllowCpuInstructions(bool allowed);

}  // namespace turnaki
