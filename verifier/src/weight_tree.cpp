/*
 * Keeps a weighted pool from which positions are picked and removed. build sums the weights per
 * block into a Fenwick tree; find descends that tree, then walks one block; remove lowers the same
 * sums, so picks and removals can alternate without rebuilding.
 */
#include "weight_tree.hpp"

namespace turnaki {

namespace {
std::size_t lowestBit(std::size_t k) { return k & (~k + 1); }
}  // namespace

void WeightTree::assignOnes(std::size_t n) {
  weights_.assign(n, 1);
  build();
}

void WeightTree::assign(const std::vector<double>& weights) {
  weights_.resize(weights.size());
  for (std::size_t i = 0; i < weights.size(); ++i) {
    weights_[i] = static_cast<std::uint64_t>(weights[i]);
  }
  build();
}

void WeightTree::build() {
  const std::size_t blocks = (weights_.size() + kBlock - 1) / kBlock;
  tree_.assign(blocks + 1, 0);
  total_ = 0;
  for (std::size_t i = 0; i < weights_.size(); ++i) {
    tree_[i / kBlock + 1] += weights_[i];
    total_ += weights_[i];
  }
  // Each sum is passed once to its parent, so building takes linear time; ascending order ensures
  // it is complete by then.
  for (std::size_t k = 1; k <= blocks; ++k) {
    const std::size_t parent = k + lowestBit(k);
    if (parent <= blocks) tree_[parent] += tree_[k];
  }
  top_ = 1;
  while (top_ * 2 <= blocks) top_ *= 2;
}

std::size_t WeightTree::find(std::uint64_t r) const {
  const std::size_t blocks = tree_.size() - 1;
  std::size_t block = 0;
  for (std::size_t step = top_; step > 0; step >>= 1) {
    // With 70 weights of 1, r = 40 skips the first block, leaving 8, and the walk ends at position
    // 40.
    if (block + step <= blocks && tree_[block + step] <= r) {
      block += step;
      r -= tree_[block];
    }
  }
  // r now falls inside this block: walk it as the linear pick does.
  std::size_t i = block * kBlock;
  const std::size_t last = weights_.size() - 1;
  while (i < last && r >= weights_[i]) r -= weights_[i++];
  return i;
}

void WeightTree::remove(std::size_t position) {
  const std::uint64_t w = weights_[position];
  weights_[position] = 0;
  total_ -= w;
  for (std::size_t k = position / kBlock + 1; k < tree_.size(); k += lowestBit(k)) tree_[k] -= w;
}

}  // namespace turnaki
