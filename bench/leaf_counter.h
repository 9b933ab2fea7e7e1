// LeafCounter: a sink for the book's layout that counts the leaves and
// drops them, so that a benchmark times the layout alone.
#ifndef CALVANE_BENCH_LEAF_COUNTER_H_
#define CALVANE_BENCH_LEAF_COUNTER_H_

#include <benchmark/benchmark.h>

#include <cstdint>

#include "convert/book/book_layout.h"

namespace calvane {

class LeafCounter : public LeafSink {
 public:
  bool takeLeaf(const BookLeaf& leaf) override {
    benchmark::DoNotOptimize(leaf.cells.data());
    ++leaves;
    return true;
  }
  int64_t leaves = 0;
};

}  // namespace calvane

#endif  // CALVANE_BENCH_LEAF_COUNTER_H_
