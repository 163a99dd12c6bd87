// The shadow mask on a cache miss, the cost a renderer pays once per shadow size:
//
//   ShadowMask/<longer side>   a 2:1 rounded rectangle blurred by 1/50 of its width,
//                              at the screen's cap (1024) and the PDF's (512)
//   ShadowMaskCacheHit         a lookup in a full cache, always of its least recent key
#include <benchmark/benchmark.h>

#include <cstdint>

#include "lumivale/render/paint/shadow_mask.hpp"

namespace {

using namespace lumivale::render;

void ShadowMask(benchmark::State& state) {
  const ShadowShape shape{400, 200, 12, 8};
  lumivale::core::Rect box = shadow_box({0, 0, shape.w, shape.h}, shape.sigma);
  MaskSize size = shadow_mask_size(box.w, box.h, 8.0, static_cast<std::uint32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(shadow_mask(size, box.w, box.h, shape, 1.0));
  state.SetItemsProcessed(state.iterations() * size.width * size.height);
}
BENCHMARK(ShadowMask)->Arg(1024)->Arg(512)->Unit(benchmark::kMillisecond);

void ShadowMaskCacheHit(benchmark::State& state) {
  ShadowMaskCache cache;
  auto key = [](int i) { return ShadowMaskKey{{16, 16}, {10.0 + i, 10, 0, 2}}; };
  for (int i = 0; i < 32; ++i) cache.mask(key(i));
  // Asking in the order of insertion finds each key at the far end of the list.
  int next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cache.mask(key(next)));
    next = (next + 1) % 32;
  }
}
BENCHMARK(ShadowMaskCacheHit);

}  // namespace

BENCHMARK_MAIN();
