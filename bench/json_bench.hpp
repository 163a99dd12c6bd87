// What the JSON benchmark files share: the compact text of the benchmark deck,
// built once, and the bytes-processed counter.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

namespace bench {

const std::string& document();
void set_bytes(benchmark::State& state, std::size_t bytes);

}  // namespace bench
