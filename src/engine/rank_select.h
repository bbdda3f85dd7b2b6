#pragma once
// Order statistics over a sequence of small integers (a wavelet matrix): the k-th smallest value
// of any stretch of the sequence, and how many values of a stretch lie below a bound, each in one
// step per bit of the values. The reach index keeps its boxes by left edge and by right edge; with
// the left ranks listed in right-edge order this picks the k-th box of a reach without walking
// the boxes before it.
#include <cstdint>
#include <vector>

namespace engine {

class RankSelect {
  public:
    // values[i] < values.size() for every i.
    void Build(const std::vector<uint32_t>& values);
    std::size_t Size() const { return size; }
    // The k-th smallest (from 0) of values[from, to); k < to - from.
    uint32_t KthSmallest(std::size_t from, std::size_t to, std::size_t k) const;
    // How many of values[from, to) are below bound.
    std::size_t CountBelow(std::size_t from, std::size_t to, uint32_t bound) const;

  private:
    struct Level {
        std::vector<uint64_t> bits;    // bit i: bit `level` of the i-th value in this level's order
        std::vector<uint32_t> before;  // ones before each word
        std::size_t zeros = 0;         // values with the bit clear: they come first below
        std::size_t Ones(std::size_t i) const {
            const std::size_t word = i >> 6, bit = i & 63;
            const uint64_t below = bit ? bits[word] << (64 - bit) : 0;
            return before[word] + static_cast<std::size_t>(__builtin_popcountll(below));
        }
        std::size_t Zeros(std::size_t i) const { return i - Ones(i); }
    };
    std::vector<Level> levels;  // the highest bit first
    std::size_t size = 0;
    std::vector<uint32_t> scratch[2];
};

}  // namespace engine
