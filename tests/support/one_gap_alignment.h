// The cheapest alignment of two symbol strings that substitutes symbol by
// symbol around one run of deletions from the longer one, every place of
// the run tried: the reference the record store's one-gap alignment is
// compared with, priced by the caller's single-symbol costs.
#ifndef TESTS_SUPPORT_ONE_GAP_ALIGNMENT_H_
#define TESTS_SUPPORT_ONE_GAP_ALIGNMENT_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Vyx {

template <typename Symbols, typename Substitute, typename Indel>
uint32_t OneGapAlignmentCost(const Symbols& a, const Symbols& b, Substitute substitute,
                             Indel indel) {
  const Symbols& longer = a.size() >= b.size() ? a : b;
  const Symbols& shorter = a.size() >= b.size() ? b : a;
  const size_t gap = longer.size() - shorter.size();
  uint32_t best = ~0u;
  for (size_t k = 0; k <= shorter.size(); ++k) {
    uint32_t cost = 0;
    for (size_t i = 0; i < k; ++i) cost += substitute(longer[i], shorter[i]);
    for (size_t i = k; i < k + gap; ++i) cost += indel(longer[i]);
    for (size_t i = k; i < shorter.size(); ++i) cost += substitute(longer[i + gap], shorter[i]);
    best = std::min(best, cost);
  }
  return best;
}

}  // namespace Vyx

#endif  // TESTS_SUPPORT_ONE_GAP_ALIGNMENT_H_
