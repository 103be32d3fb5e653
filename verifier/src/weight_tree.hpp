// The pool of a winners draw: integer weights over fixed positions, with removal, so each pick
// costs O(log n) instead of a walk over the whole list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace turnaki {

class WeightTree {
 public:
  // Every one of n positions has weight 1 (an unweighted pool).
  void assignOnes(std::size_t n);
  // Integer weights whose total the caller has checked to be at most 2^53 - 1.
  void assign(const std::vector<double>& weights);

  std::uint64_t total() const { return total_; }
  // The first position whose running total exceeds r (r < total()): the entry at which the linear
  // walk of pickWeightedIndex, subtracting weights from r, goes below zero.
  std::size_t find(std::uint64_t r) const;
  // Sets the position's weight to 0; the positions keep their order.
  void remove(std::size_t position);

 private:
  // Positions are grouped in blocks; the Fenwick tree sums whole blocks (small enough to stay in
  // cache for a million positions) and a pick walks the one block it lands in.
  static constexpr std::size_t kBlock = 32;

  void build();

  std::vector<std::uint64_t> weights_;
  std::vector<std::uint64_t> tree_;  // Fenwick sums of blocks, 1-based: tree_[k] covers blocks
                                     // (k - lowbit(k), k]
  std::uint64_t total_ = 0;
  std::size_t top_ = 0;  // the highest power of two not above the number of blocks
};

}  // namespace turnaki
