/*
 * Runs SHA-256's compression over whole blocks, choosing at run time between the CPU's SHA
 * instructions and OpenSSL. The instruction path keeps one or two states in registers as lanes:
 * load the state, then for each block load its words, run 16 groups of four rounds and add the
 * starting state back, and finally store. Both paths read and write the same eight state words, so
 * they can be switched between calls. Padding is the caller's work, and each entry point adds its
 * blocks to a per-thread count.
 */
#include "sha256_blocks.hpp"

#include <openssl/sha.h>

#include <cstring>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
// Left undefined on other processors, where #if reads it as 0 and just the OpenSSL path is
// compiled.
#define TURNAKI_SHA_X86 1
#endif

namespace turnaki {

namespace {

thread_local std::uint64_t compressions = 0;

// OpenSSL's compression, for CPUs without SHA instructions.
void compressWithOpenSsl(Sha256State& state, const std::uint8_t* blocks, std::size_t n) {
  // The transform works on the eight chaining words alone, so the context's length and buffer
  // fields can stay zero.
  SHA256_CTX ctx{};
  std::memcpy(ctx.h, state.data(), sizeof ctx.h);
  for (std::size_t i = 0; i < n; ++i) SHA256_Transform(&ctx, blocks + 64 * i);
  std::memcpy(state.data(), ctx.h, sizeof ctx.h);
}

#if TURNAKI_SHA_X86

// The SSSE3 and SSE4.1 bits come from CPUID leaf 1 and the SHA bit from leaf 7. The second query
// overwrites the registers, so the first two flags are saved before it.
bool cpuHasShaInstructions() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  const bool sse41 = (ecx & bit_SSE4_1) != 0;
  const bool ssse3 = (ecx & bit_SSSE3) != 0;
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
  return sse41 && ssse3 && (ebx & bit_SHA) != 0;
}

// Aligned to 16 bytes because roundGroup loads four constants at a time with an aligned load.
alignas(16) constexpr std::uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// The intrinsics compile only inside functions built for these instruction sets. Forced inlining
// also demands that the caller has the same target, so the outer functions repeat the attribute
// and are entered only after the run-time check.
#define TURNAKI_SHA_TARGET __attribute__((target("sha,sse4.1,ssse3"), always_inline)) inline

// A state as the instructions keep it, two registers ABEF and CDGH, with the message schedule as a
// ring of four groups of four words.
struct Lane {
  // The start registers hold the state from before the current block, which finishBlock adds back.
  __m128i abef, cdgh, startAbef, startCdgh;
  __m128i w[4];
};

// Rounds 4G..4G+3 of one lane. G is a template argument so that every ring slot stays a register.
template <int G>
TURNAKI_SHA_TARGET void laneRounds(Lane& lane, __m128i k) {
  // Groups 0 to 3 use the block's own words. For G = 4, slot 0 holds W0..W3 and is replaced by
  // W16..W19, computed from W0..W7, W9..W12 (the alignr) and W12..W15.
  __m128i* w = lane.w;
  if constexpr (G >= 4) {
    // Words 4G..4G+3 from the four groups before them, in the ring slot of group G - 4.
    w[G & 3] =
        _mm_sha256msg2_epu32(_mm_add_epi32(_mm_sha256msg1_epu32(w[G & 3], w[(G + 1) & 3]),
                                           _mm_alignr_epi8(w[(G + 3) & 3], w[(G + 2) & 3], 4)),
                             w[(G + 3) & 3]);
  }
  // One instruction runs two rounds from the low two words of wk; the 0x0E shuffle brings the high
  // two down for the next pair.
  const __m128i wk = _mm_add_epi32(w[G & 3], k);
  // Two rounds turn the old ABEF into the new CDGH, so the result written to cdgh is really the
  // new ABEF. The second call swaps the roles again, and both names are right once the four rounds
  // end.
  lane.cdgh = _mm_sha256rnds2_epu32(lane.cdgh, lane.abef, wk);
  lane.abef = _mm_sha256rnds2_epu32(lane.abef, lane.cdgh, _mm_shuffle_epi32(wk, 0x0E));
}

// Rounds 4G..4G+3 of every lane, interleaved so that one lane's rounds run while another's wait.
template <int G, std::size_t... L>
TURNAKI_SHA_TARGET void roundGroup(Lane* lanes, std::index_sequence<L...>) {
  const __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(kRoundConstants + 4 * G));
  (laneRounds<G>(lanes[L], k), ...);
}

// The comma fold runs the groups strictly from 0 to 15. The order matters because each group from
// 4 on overwrites a ring slot with words that later groups read.
template <int... G, std::size_t... L>
TURNAKI_SHA_TARGET void allRounds(Lane* lanes, std::integer_sequence<int, G...>,
                                  std::index_sequence<L...> each) {
  (roundGroup<G>(lanes, each), ...);
}

// The locals are named from the lowest element up, the lane's registers from the highest down.
// A..D load as B,A,D,C and E..H as H,G,F,E; joining halves gives F,E,B,A (abef) and H,G,D,C
// (cdgh).
TURNAKI_SHA_TARGET void loadState(Lane& lane, const std::uint32_t* state) {
  const __m128i badc =
      _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
  const __m128i hgfe =
      _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
  lane.abef = _mm_alignr_epi8(badc, hgfe, 8);
  lane.cdgh = _mm_blend_epi16(hgfe, badc, 0xF0);
}

TURNAKI_SHA_TARGET void loadBlock(Lane& lane, const std::uint8_t* block) {
  // Message words are big-endian, so the mask reverses the four bytes within each word.
  const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  lane.startAbef = lane.abef;
  lane.startCdgh = lane.cdgh;
  const auto* in = reinterpret_cast<const __m128i*>(block);
  lane.w[0] = _mm_shuffle_epi8(_mm_loadu_si128(in), byteSwap);
  lane.w[1] = _mm_shuffle_epi8(_mm_loadu_si128(in + 1), byteSwap);
  lane.w[2] = _mm_shuffle_epi8(_mm_loadu_si128(in + 2), byteSwap);
  lane.w[3] = _mm_shuffle_epi8(_mm_loadu_si128(in + 3), byteSwap);
}

TURNAKI_SHA_TARGET void finishBlock(Lane& lane) {
  lane.abef = _mm_add_epi32(lane.abef, lane.startAbef);
  lane.cdgh = _mm_add_epi32(lane.cdgh, lane.startCdgh);
}

// Undoes loadState: the shuffles give A,B,E,F and G,H,C,D from the lowest element up, and the
// blend and alignr regroup them as A..D and E..H.
TURNAKI_SHA_TARGET void storeState(const Lane& lane, std::uint32_t* state) {
  const __m128i feba = _mm_shuffle_epi32(lane.abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(lane.cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

// `n` blocks through each lane's state, which stays in registers from block to block.
template <std::size_t... L>
TURNAKI_SHA_TARGET void compressLanes(std::uint32_t* const* states,
                                      const std::uint8_t* const* blocks, std::size_t n,
                                      std::index_sequence<L...> each) {
  // The states are written back only after the last block, so with n = 0 they are loaded and
  // stored unchanged.
  Lane lanes[sizeof...(L)];
  (loadState(lanes[L], states[L]), ...);
  for (std::size_t i = 0; i < n; ++i) {
    (loadBlock(lanes[L], blocks[L] + 64 * i), ...);
    allRounds(lanes, std::make_integer_sequence<int, 16>{}, each);
    (finishBlock(lanes[L]), ...);
  }
  (storeState(lanes[L], states[L]), ...);
}

__attribute__((target("sha,sse4.1,ssse3"))) void compressWithCpu(Sha256State& state,
                                                                 const std::uint8_t* blocks,
                                                                 std::size_t n) {
  std::uint32_t* const states[1] = {state.data()};
  const std::uint8_t* const in[1] = {blocks};
  compressLanes(states, in, n, std::make_index_sequence<1>{});
}

__attribute__((target("sha,sse4.1,ssse3"))) void compressPairWithCpu(Sha256State& a,
                                                                     const std::uint8_t* blocksA,
                                                                     std::size_t na, Sha256State& b,
                                                                     const std::uint8_t* blocksB,
                                                                     std::size_t nb) {
  // With na = 3 and nb = 1, one block of each runs side by side and the last two of `a` run alone.
  const std::size_t both = na < nb ? na : nb;
  std::uint32_t* const states[2] = {a.data(), b.data()};
  const std::uint8_t* const in[2] = {blocksA, blocksB};
  compressLanes(states, in, both, std::make_index_sequence<2>{});
  if (na > both) compressWithCpu(a, blocksA + 64 * both, na - both);
  if (nb > both) compressWithCpu(b, blocksB + 64 * both, nb - both);
}

// The longer message's state stays in registers from block to block; each side job's state is
// loaded for its one block.
__attribute__((target("sha,sse4.1,ssse3"))) std::size_t compressBesideWithCpu(
    Sha256State& state, const std::uint8_t* blocks, std::size_t n, Sha256SideJobs& side) {
  Lane lanes[2];
  loadState(lanes[0], state.data());
  Sha256State* sideState = nullptr;
  const std::uint8_t* sideBlock = nullptr;
  std::size_t done = 0;
  // The block count is tested first: asking for a job with no main block left would take it from
  // the queue without running it.
  for (; done < n && side.next(sideState, sideBlock); ++done) {
    loadState(lanes[1], sideState->data());
    loadBlock(lanes[0], blocks + 64 * done);
    loadBlock(lanes[1], sideBlock);
    allRounds(lanes, std::make_integer_sequence<int, 16>{}, std::make_index_sequence<2>{});
    finishBlock(lanes[0]);
    finishBlock(lanes[1]);
    // Stored before the next call to next(), which may build its job from this result.
    storeState(lanes[1], sideState->data());
  }
  // Once the jobs run out, the main message goes on alone in lane 0, whose state is still in
  // registers.
  for (std::size_t i = done; i < n; ++i) {
    loadBlock(lanes[0], blocks + 64 * i);
    allRounds(lanes, std::make_integer_sequence<int, 16>{}, std::make_index_sequence<1>{});
    finishBlock(lanes[0]);
  }
  storeState(lanes[0], state.data());
  // The number of side jobs run, which the caller adds to the compression count.
  return done;
}

const bool kCpuHasSha = cpuHasShaInstructions();

#else

constexpr bool kCpuHasSha = false;

#endif

// Must stay below kCpuHasSha: variables in one source file are initialised in order, and this one
// copies the detected value.
bool useCpuSha = kCpuHasSha;

}  // namespace

bool sha256UsesCpuInstructions() { return useCpuSha; }

// Asking for the instructions on a CPU that lacks them leaves the OpenSSL path in use.
void sha256AllowCpuInstructions(bool allowed) { useCpuSha = allowed && kCpuHasSha; }

std::uint64_t sha256Compressions() { return compressions; }

void countSha256Compressions(std::uint64_t n) { compressions += n; }

void compressBlocks(Sha256State& state, const std::uint8_t* blocks, std::size_t n) {
  compressions += n;
#if TURNAKI_SHA_X86
  if (useCpuSha) return compressWithCpu(state, blocks, n);
#endif
  compressWithOpenSsl(state, blocks, n);
}

void compressBlocksPair(Sha256State& a, const std::uint8_t* blocksA, std::size_t na, Sha256State& b,
                        const std::uint8_t* blocksB, std::size_t nb) {
  compressions += na + nb;
#if TURNAKI_SHA_X86
  if (useCpuSha) return compressPairWithCpu(a, blocksA, na, b, blocksB, nb);
#endif
  compressWithOpenSsl(a, blocksA, na);
  compressWithOpenSsl(b, blocksB, nb);
}

// The side jobs advance only on the instruction path, and at most `n` of them. On the other path
// none is taken, so the caller has to finish with runSideJobs in either case.
void compressBlocksBeside(Sha256State& state, const std::uint8_t* blocks, std::size_t n,
                          Sha256SideJobs& side) {
#if TURNAKI_SHA_X86
  if (useCpuSha) {
    compressions += n + compressBesideWithCpu(state, blocks, n, side);
    return;
  }
#endif
  compressBlocks(state, blocks, n);
}

void runSideJobs(Sha256SideJobs& side) {
  Sha256State* state = nullptr;
  const std::uint8_t* block = nullptr;
  while (side.next(state, block)) compressBlocks(*state, block, 1);
}

void writeSha256Digest(std::uint8_t* out, const Sha256State& state) {
  for (std::size_t i = 0; i < 8; ++i) {
    // On a little-endian CPU the swap puts the high byte first: the word 0x6a09e667 is written as
    // 6a 09 e6 67.
    const std::uint32_t word = __builtin_bswap32(state[i]);
    std::memcpy(out + 4 * i, &word, 4);
  }
}

}  // namespace turnaki
