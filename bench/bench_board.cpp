// The board operations the level controller runs on every tap and after every clear: the link
// search for a tapped pair, the scan for the first linkable pair (hint and dead-board check) and
// the shuffle.

#include "game/board/BoardCodes.h"
#include "game/board/G1_Pondro_Link.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int kColumns = 8;
constexpr int kRows = 12;

G1_Pondro_Link::Random drawsFrom(std::mt19937_64& rng) {
  return [&rng] { return std::uniform_real_distribution<double>(0.0, 1.0)(rng); };
}

// A new default board: codes 1 … 24, four tiles each, shuffled once.
Grid dealtBoard(std::mt19937_64& rng) {
  CodeRows codes(kRows + 2, std::vector<int32_t>(kColumns + 2, kClearedCode));
  for (int cell = 0; cell < kColumns * kRows; ++cell) {
    codes[1 + cell / kColumns][1 + cell % kColumns] = 1 + cell / 4;
  }
  return G1_Pondro_Link::linkUpset(gridFromCodes(codes), drawsFrom(rng));
}

void clearCell(Grid& link, const Pos& p) {
  link[p[0]][p[1]].valid = false;
  link[p[0]][p[1]].code = kClearedCode;
}

// Plays the first linkable pair, reshuffling a dead board, until `pairs` pairs are gone.
Grid playedBoard(std::mt19937_64& rng, int pairs) {
  Grid link = dealtBoard(rng);
  while (pairs > 0) {
    const Path pair = G1_Pondro_Link::checkHasLink(link);
    if (pair.empty()) {
      link = G1_Pondro_Link::linkUpset(std::move(link), drawsFrom(rng));
      continue;
    }
    clearCell(link, pair[0]);
    clearCell(link, pair[1]);
    --pairs;
  }
  return link;
}

// A dealt board with a random share of its cells cleared: the pairs left link or not in a mix
// that a real game runs into less predictably than greedy play.
Grid partlyClearedBoard(std::mt19937_64& rng, double share) {
  Grid link = dealtBoard(rng);
  std::bernoulli_distribution cleared(share);
  for (int n = 1; n <= kRows; ++n) {
    for (int m = 1; m <= kColumns; ++m) {
      if (cleared(rng)) {
        clearCell(link, {n, m});
      }
    }
  }
  return link;
}

struct Query {
  const Grid* link;
  Pos a;
  Pos b;
};

void BM_LinkCheck(benchmark::State& state) {
  std::mt19937_64 rng(2024);
  std::vector<Grid> boards;
  for (int i = 0; i < 32; ++i) {
    boards.push_back(partlyClearedBoard(rng, 0.1 + 0.6 * i / 32));
  }
  std::vector<Query> queries;  // every pair of equal tiles, as hints and taps ask
  for (const Grid& link : boards) {
    for (int a = 0; a < kColumns * kRows; ++a) {
      for (int b = a + 1; b < kColumns * kRows; ++b) {
        const Pos pa{1 + a / kColumns, 1 + a % kColumns};
        const Pos pb{1 + b / kColumns, 1 + b % kColumns};
        const linkData& ta = link[pa[0]][pa[1]];
        const linkData& tb = link[pb[0]][pb[1]];
        if (ta.valid && tb.valid && ta.code == tb.code) {
          queries.push_back({&link, pa, pb});
        }
      }
    }
  }
  std::shuffle(queries.begin(), queries.end(), rng);
  size_t linking = 0;
  for (const Query& q : queries) {
    linking += G1_Pondro_Link::linkCheck(q.a, q.b, *q.link).empty() ? 0 : 1;
  }

  size_t next = 0;
  for (auto _ : state) {
    const Query& q = queries[next];
    benchmark::DoNotOptimize(G1_Pondro_Link::linkCheck(q.a, q.b, *q.link));
    next = next + 1 == queries.size() ? 0 : next + 1;
  }
  state.counters["queries"] = static_cast<double>(queries.size());
  state.counters["linking"] = static_cast<double>(linking) / static_cast<double>(queries.size());
}
BENCHMARK(BM_LinkCheck)->Repetitions(5)->ReportAggregatesOnly(true);

void firstLinkablePair(benchmark::State& state, int clearedPairs) {
  std::mt19937_64 rng(99);
  std::vector<Grid> boards;
  for (int i = 0; i < 16; ++i) {
    boards.push_back(playedBoard(rng, clearedPairs));
  }
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(G1_Pondro_Link::checkHasLink(boards[next]));
    next = (next + 1) % boards.size();
  }
}

void BM_FirstLinkablePair_Full(benchmark::State& state) { firstLinkablePair(state, 0); }
BENCHMARK(BM_FirstLinkablePair_Full)->Unit(benchmark::kMicrosecond);

void BM_FirstLinkablePair_HalfCleared(benchmark::State& state) { firstLinkablePair(state, 24); }
BENCHMARK(BM_FirstLinkablePair_HalfCleared)->Unit(benchmark::kMicrosecond);

void BM_LinkUpset_Full(benchmark::State& state) {
  std::mt19937_64 rng(5);
  const Grid dealt = dealtBoard(rng);
  const G1_Pondro_Link::Random random = drawsFrom(rng);
  for (auto _ : state) {
    benchmark::DoNotOptimize(G1_Pondro_Link::linkUpset(dealt, random));
  }
}
BENCHMARK(BM_LinkUpset_Full)->Unit(benchmark::kMicrosecond);

}  // namespace
