// The pool of a winners draw: integer weights over fixed positions, with removal, so each pick
// costs O(log n) instead of a walk over the whole list. Positions are grouped in blocks of 32;
// a Fenwick tree sums whole blocks and a pick walks the one block it lands in. Sums stay exact
// because the caller has checked that the total is at most 2^53 - 1.
const BLOCK = 32;

export class WeightTree {
  private readonly tree: Float64Array;
  private weights: Float64Array = new Float64Array(0);
  private size = 0;
  private blocks = 0;
  private top = 0;
  total = 0;

  /** Room for pools of up to `capacity` positions. */
  constructor(capacity: number) {
    this.tree = new Float64Array(Math.ceil(capacity / BLOCK) + 1);
  }

  /** Takes the first `size` weights as the pool; removal zeroes them in place. */
  reset(weights: Float64Array, size: number): void {
    const tree = this.tree;
    const blocks = Math.ceil(size / BLOCK);
    tree.fill(0, 0, blocks + 1);
    let total = 0;
    for (let i = 0; i < size; i++) {
      tree[((i / BLOCK) | 0) + 1]! += weights[i]!;
      total += weights[i]!;
    }
    for (let k = 1; k <= blocks; k++) {
      const parent = k + (k & -k);
      if (parent <= blocks) tree[parent]! += tree[k]!;
    }
    let top = 1;
    while (top * 2 <= blocks) top *= 2;
    this.weights = weights;
    this.size = size;
    this.blocks = blocks;
    this.top = top;
    this.total = total;
  }

  /**
   * The first position whose running total exceeds r (0 <= r < total): where the linear walk of
   * `pickWeightedIndex`, subtracting weights from r, goes below zero.
   */
  find(r: number): number {
    const tree = this.tree;
    let block = 0;
    for (let step = this.top; step > 0; step >>= 1) {
      const next = block + step;
      if (next <= this.blocks && tree[next]! <= r) {
        block = next;
        r -= tree[next]!;
      }
    }
    const weights = this.weights;
    const last = this.size - 1;
    let i = block * BLOCK;
    while (i < last && r >= weights[i]!) r -= weights[i++]!;
    return i;
  }

  /** Sets the position's weight to 0; the positions keep their order. */
  remove(position: number): void {
    const w = this.weights[position]!;
    this.weights[position] = 0;
    this.total -= w;
    for (let k = ((position / BLOCK) | 0) + 1; k <= this.blocks; k += k & -k) this.tree[k]! -= w;
  }
}
