/*
 * Build splits the sequence by one bit per level, highest bit first, and stores for each level
 * which entries had the bit set and a running count of ones. Both queries walk the levels in that
 * same order, using Zeros to map the stretch [from, to) to where its entries landed in the next
 * level. They only read, so they answer for the last Build.
 */
#include "engine/rank_select.h"

namespace engine {

void RankSelect::Build(const std::vector<uint32_t>& values) {
    size = values.size();
    // There is at least one level, even for zero or one value; five values give three levels,
    // since 4 < 5 <= 8.
    int bitCount = 1;
    while ((std::size_t{1} << bitCount) < size) ++bitCount;
    levels.resize(static_cast<std::size_t>(bitCount));
    std::vector<uint32_t>& order = scratch[0];
    std::vector<uint32_t>& next = scratch[1];
    order.assign(values.begin(), values.end());
    next.resize(size);
    // The extra word lets Zeros(size) read before[] when size is a multiple of 64: with 64 values
    // it looks at index 1.
    const std::size_t words = size / 64 + 1;
    for (int l = 0; l < bitCount; ++l) {
        Level& level = levels[static_cast<std::size_t>(l)];
        const int bit = bitCount - 1 - l;
        level.bits.assign(words, 0);
        level.before.assign(words, 0);
        std::size_t zeros = 0;
        for (std::size_t i = 0; i < size; ++i) {
            if ((order[i] >> bit) & 1) {
                level.bits[i >> 6] |= uint64_t{1} << (i & 63);
            } else {
                ++zeros;
            }
        }
        uint32_t ones = 0;
        for (std::size_t w = 0; w < words; ++w) {
            level.before[w] = ones;
            ones += static_cast<uint32_t>(__builtin_popcountll(level.bits[w]));
        }
        level.zeros = zeros;
        // A stable split: the values with the bit clear, then those with it set.
        std::size_t z = 0, o = zeros;
        for (std::size_t i = 0; i < size; ++i) {
            if ((order[i] >> bit) & 1) {
                next[o++] = order[i];
            } else {
                next[z++] = order[i];
            }
        }
        order.swap(next);
    }
}

uint32_t RankSelect::KthSmallest(std::size_t from, std::size_t to, std::size_t k) const {
    uint32_t value = 0;
    for (const Level& level : levels) {
        const std::size_t zFrom = level.Zeros(from), zTo = level.Zeros(to);
        const std::size_t zeros = zTo - zFrom;
        value <<= 1;
        if (k < zeros) {
            from = zFrom;
            to = zTo;
        } else {
            // The skipped entries are all smaller. For {2, 0, 3, 1} and k = 2, the first level
            // skips 0 and 1, leaving k = 0 in [2, 4); the second narrows that to [1, 2) and the
            // result is 2.
            k -= zeros;
            from = level.zeros + (from - zFrom);
            to = level.zeros + (to - zTo);
            value |= 1;
        }
    }
    return value;
}

std::size_t RankSelect::CountBelow(std::size_t from, std::size_t to, uint32_t bound) const {
    if (levels.empty() || from >= to) return 0;
    const int bitCount = static_cast<int>(levels.size());
    if (bound >> bitCount) return to - from;  // above every value
    std::size_t below = 0;
    for (int l = 0; l < bitCount && from < to; ++l) {
        const Level& level = levels[static_cast<std::size_t>(l)];
        const std::size_t zFrom = level.Zeros(from), zTo = level.Zeros(to);
        if ((bound >> (bitCount - 1 - l)) & 1) {
            below += zTo - zFrom;  // those with the bit clear are smaller
            from = level.zeros + (from - zFrom);
            to = level.zeros + (to - zTo);
        } else {
            from = zFrom;
            to = zTo;
        }
    }
    // Whatever is still in the stretch matches bound in every bit, so values equal to bound stay
    // uncounted.
    return below;
}

}  // namespace engine
