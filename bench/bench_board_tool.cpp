// pondro-board answering link queries read from standard input, as a level designer's script
// sends them: queries per second in process (through string streams), and as a program whose
// answers go into a pipe.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "tools/board/BoardTool.h"

namespace {

namespace fs = std::filesystem;

// A dealt board in a file, and `count` queries between random cells of its playing area.
struct Workload {
  fs::path folder = fs::temp_directory_path() / ("pondro-board-bench-" + std::to_string(getpid()));
  fs::path board = folder / "board.json";
  fs::path queries = folder / "queries.txt";
  std::string queryText;

  explicit Workload(int count) {
    fs::create_directories(folder);
    std::ostringstream dealt, ignored;
    std::istringstream none;
    runBoardTool({"deal", "--seed", "7"}, none, dealt, ignored);
    std::ofstream(board) << dealt.str();
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> row(1, 12), column(1, 8);
    for (int i = 0; i < count; ++i) {
      queryText += std::to_string(row(rng)) + ' ' + std::to_string(column(rng)) + ' ' + std::to_string(row(rng)) + ' ' +
                   std::to_string(column(rng)) + '\n';
    }
    std::ofstream(queries) << queryText;
  }
  ~Workload() { fs::remove_all(folder); }
};

constexpr int kQueries = 20000;

void BM_LinkQueriesInProcess(benchmark::State& state) {
  Workload work(kQueries);
  for (auto _ : state) {
    std::istringstream in(work.queryText);
    std::ostringstream out, err;
    if (runBoardTool({"link", "-f", work.board.string()}, in, out, err) != 0) state.SkipWithError(err.str().c_str());
    benchmark::DoNotOptimize(out.str().size());
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_LinkQueriesInProcess)->Unit(benchmark::kMillisecond);

// The program, its queries from a file and its answers read from a pipe until it ends.
void BM_LinkQueriesThroughAPipe(benchmark::State& state) {
  Workload work(kQueries);
  for (auto _ : state) {
    int answers[2];
    if (pipe(answers) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const pid_t tool = fork();
    if (tool == 0) {
      if (!std::freopen(work.queries.c_str(), "r", stdin)) _exit(127);
      dup2(answers[1], STDOUT_FILENO);
      close(answers[0]);
      close(answers[1]);
      execl(PONDRO_BOARD_TOOL, PONDRO_BOARD_TOOL, "link", "-f", work.board.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(answers[1]);
    char buffer[1 << 16];
    size_t total = 0;
    for (ssize_t got; (got = read(answers[0], buffer, sizeof buffer)) > 0;) total += static_cast<size_t>(got);
    close(answers[0]);
    int status = 0;
    waitpid(tool, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || total == 0) state.SkipWithError("the tool failed");
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}
// Timed by the clock: the tool's own work is done in another process.
BENCHMARK(BM_LinkQueriesThroughAPipe)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
