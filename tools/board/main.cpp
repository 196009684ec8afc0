// pondro-board: looks into boards for level design and for players' saved levels.

#include "game/board/G1_Pondro_Link.h"
#include "tools/board/BoardJson.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using nlohmann::ordered_json;

constexpr const char* kUsage = R"(usage: pondro-board COMMAND [ARGS...] [-f FILE]

Commands:
  link N1 M1 N2 M2 [--raw]  the link path between two cells: {"path": [[n,m], ...]} in walking
                            order, or the search's own order with --raw; empty when they do not
                            link (codes are not compared)
  link [--raw] -f FILE      one query "N1 M1 N2 M2" per line of standard input, one JSON line
                            printed per query
  hint                      the first linkable pair: {"pair": [[n,m],[n,m]]}, or {"pair": []}
  shuffle [--seed S]        the board after one shuffle, in the format it came in
  deal [--seed S]           a new 8 x 12 board (codes 1 ... 24, four tiles each) after one shuffle
  solve                     plays the first linkable pair until none is left, without reshuffling:
                            {"pairs": N, "result": "cleared" or "dead", "remaining": TILES}

The board is JSON, {"stage": [[...], ...]} as a saved level stores it or a bare array of rows,
read from -f FILE or else from standard input. One code per cell, the ring included: 1 and up
a tile, -1 empty, -2 a blocker. S is an unsigned integer (default 0).
Exit status: 0 on success, 2 on bad arguments or a bad board, with one line on standard error.
)";

constexpr int kDealColumns = 8;
constexpr int kDealRows = 12;

struct Options {
  std::string command;
  std::vector<std::string> operands;
  std::optional<std::string> file;
  bool raw = false;
  uint64_t seed = 0;
};

template <class Number>
std::optional<Number> parseNumber(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// Negative numbers are coordinates, not options.
bool isOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-' && !parseNumber<int>(arg); }

std::string nextValue(int& i, int argc, char** argv, const std::string& option) {
  if (i + 1 >= argc) {
    throw BoardError(option + " needs a value");
  }
  return argv[++i];
}

Options parseArguments(int argc, char** argv) {
  Options options;
  bool seedGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-f") {
      options.file = nextValue(i, argc, argv, arg);
    } else if (arg == "--raw") {
      options.raw = true;
    } else if (arg == "--seed") {
      const std::string value = nextValue(i, argc, argv, arg);
      const std::optional<uint64_t> seed = parseNumber<uint64_t>(value);
      if (!seed) {
        throw BoardError("--seed needs an unsigned integer, not '" + value + "'");
      }
      options.seed = *seed;
      seedGiven = true;
    } else if (isOption(arg)) {
      throw BoardError("unknown option " + arg);
    } else if (options.command.empty()) {
      options.command = arg;
    } else {
      options.operands.push_back(arg);
    }
  }
  if (options.command.empty()) {
    throw BoardError("no command given; see pondro-board --help");
  }
  if (options.raw && options.command != "link") {
    throw BoardError("--raw applies to link only");
  }
  if (seedGiven && options.command != "shuffle" && options.command != "deal") {
    throw BoardError("--seed applies to shuffle and deal only");
  }
  return options;
}

BoardDocument loadBoard(const Options& options) {
  if (!options.file) {
    return readBoard(std::cin);
  }
  std::ifstream in(*options.file);
  if (!in) {
    throw BoardError("cannot read " + *options.file);
  }
  return readBoard(in);
}

// Uniform draws from [0, 1) built from the generator's bits directly, so that a seed deals the
// same board whichever standard library the tool was built with.
G1_Pondro_Link::Random seededDraws(uint64_t seed) {
  return [rng = std::mt19937_64(seed)]() mutable { return static_cast<double>(rng() >> 11) * 0x1.0p-53; };
}

Pos parsePos(const std::string& n, const std::string& m) {
  const std::optional<int> pn = parseNumber<int>(n);
  const std::optional<int> pm = parseNumber<int>(m);
  if (!pn || !pm) {
    throw BoardError("coordinates are integers: '" + n + " " + m + "'");
  }
  return {*pn, *pm};
}

void printPath(const Options& options, const CodeRows& codes, const Grid& link, const Pos& a, const Pos& b) {
  requireInside(codes, a);
  requireInside(codes, b);
  const Path path = G1_Pondro_Link::linkCheck(a, b, link);
  std::cout << ordered_json{{"path", positionsJson(options.raw ? path : G1_Pondro_Link::sortPath(path))}}.dump()
            << std::endl;
}

void runLink(const Options& options) {
  if (options.operands.size() != 4 && !options.operands.empty()) {
    throw BoardError("link takes four coordinates N1 M1 N2 M2, or none to read queries");
  }
  if (options.operands.empty() && !options.file) {
    throw BoardError(
        "link without coordinates reads its queries from standard input, "
        "so the board must come from -f FILE");
  }
  const BoardDocument board = loadBoard(options);
  const Grid link = gridFromCodes(board.codes);
  if (!options.operands.empty()) {
    const std::vector<std::string>& o = options.operands;
    printPath(options, board.codes, link, parsePos(o[0], o[1]), parsePos(o[2], o[3]));
    return;
  }
  std::string line;
  for (int lineNumber = 1; std::getline(std::cin, line); ++lineNumber) {
    std::istringstream words(line);
    std::vector<std::string> query;
    for (std::string word; words >> word;) {
      query.push_back(word);
    }
    if (query.empty()) {
      continue;
    }
    if (query.size() != 4) {
      throw BoardError("query line " + std::to_string(lineNumber) + " is not N1 M1 N2 M2: '" + line + "'");
    }
    printPath(options, board.codes, link, parsePos(query[0], query[1]), parsePos(query[2], query[3]));
  }
}

void requireNoOperands(const Options& options) {
  if (!options.operands.empty()) {
    throw BoardError(options.command + " takes no arguments, got '" + options.operands.front() + "'");
  }
}

void runHint(const Options& options) {
  requireNoOperands(options);
  const Grid link = gridFromCodes(loadBoard(options).codes);
  std::cout << ordered_json{{"pair", positionsJson(G1_Pondro_Link::checkHasLink(link))}}.dump() << '\n';
}

void runShuffle(const Options& options) {
  requireNoOperands(options);
  const BoardDocument board = loadBoard(options);
  const Grid shuffled = G1_Pondro_Link::linkUpset(gridFromCodes(board.codes), seededDraws(options.seed));
  std::cout << withBoard(board, shuffled).dump() << '\n';
}

void runDeal(const Options& options) {
  requireNoOperands(options);
  if (options.file) {
    throw BoardError("deal makes a new board and reads none; drop -f");
  }
  CodeRows codes(kDealRows + 2, std::vector<int32_t>(kDealColumns + 2, kClearedCode));
  for (int cell = 0; cell < kDealColumns * kDealRows; ++cell) {
    codes[1 + cell / kDealColumns][1 + cell % kDealColumns] = 1 + cell / 4;
  }
  const Grid dealt = G1_Pondro_Link::linkUpset(gridFromCodes(codes), seededDraws(options.seed));
  std::cout << ordered_json{{"stage", codesOfGrid(dealt)}}.dump() << '\n';
}

void runSolve(const Options& options) {
  requireNoOperands(options);
  Grid link = gridFromCodes(loadBoard(options).codes);
  int pairs = 0;
  for (Path pair; !(pair = G1_Pondro_Link::checkHasLink(link)).empty(); ++pairs) {
    for (const Pos& p : pair) {
      link[p[0]][p[1]].valid = false;
      link[p[0]][p[1]].code = kClearedCode;
    }
  }
  std::cout << ordered_json{{"pairs", pairs},
                            {"result", G1_Pondro_Link::checkOver(link) ? "cleared" : "dead"},
                            {"remaining", G1_Pondro_Link::getResidue(link)}}
                   .dump()
            << '\n';
}

void run(const Options& options) {
  if (options.command == "link") {
    runLink(options);
  } else if (options.command == "hint") {
    runHint(options);
  } else if (options.command == "shuffle") {
    runShuffle(options);
  } else if (options.command == "deal") {
    runDeal(options);
  } else if (options.command == "solve") {
    runSolve(options);
  } else {
    throw BoardError("unknown command '" + options.command + "'; see pondro-board --help");
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
      std::cout << kUsage;
      return 0;
    }
  }
  try {
    run(parseArguments(argc, argv));
    return 0;
  } catch (const BoardError& e) {
    std::cerr << "pondro-board: " << e.what() << '\n';
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "pondro-board: internal error: " << e.what() << '\n';
    return 1;
  }
}
