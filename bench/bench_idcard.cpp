// The identity-number check on a mix of numbers the dialog meets: valid ones of both lengths, a
// wrong check character, an impossible date, an unknown region and a wrong length. The goal is
// more than five million checks a second on one core (items per second).
#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

#include "sdk/services/TesmerSDK_IdCard.h"

namespace {

constexpr std::array<std::string_view, 8> kNumbers = {
    "11010519491231002X", "510108198701010002", "110105199002301231", "110105194912310039",
    "100105194912310028", "110105491231002",    "440304000229123",    "1101051949123100",
};

void BM_CheckIDCard(benchmark::State& state) {
  size_t passed = 0;
  for (auto _ : state) {
    for (std::string_view number : kNumbers) {
      benchmark::DoNotOptimize(number);
      passed += TesmerSDK_IdCard::CheckIDCard(number);
    }
  }
  benchmark::DoNotOptimize(passed);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kNumbers.size()));
}
BENCHMARK(BM_CheckIDCard);

}  // namespace
