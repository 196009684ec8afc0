/*
 * Runs one board command per call and prints its answer as JSON. The arguments become an Options,
 * run picks the command's function, and that function loads the board, turns its codes into a
 * Grid, asks G1_Pondro_Link for the result and writes it out. A refusal travels as a BoardError
 * from wherever it is found up to runBoardTool, which turns exceptions into one error line and an
 * exit status. Standard input has two roles: it holds the board when a command needs one and no -f
 * is given, and it holds the queries when link has no coordinates.
 */
#include "tools/board/BoardTool.h"

#include "engine/assets/JsonReader.h"
#include "game/board/G1_Pondro_Link.h"
#include "tools/board/BoardJson.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using nlohmann::ordered_json;

constexpr const char* kUsage = R"(usage: pondro-board COMMAND [ARGS...] [-f FILE]

Looks into boards for level design and for players' saved levels. A cell is named by two
numbers N M: N is its row, counted from 0 at the top, and M its column, counted from 0 at the
left; row 0 and column 0 are the ring of empty cells around the playing area.

Commands:
  link N1 M1 N2 M2 [--raw]  whether cells (N1, M1) and (N2, M2) link: {"path": [[n,m], ...]}
                            lists every cell of the link line from one end to the other, both
                            cells included; {"path": []} means they do not link (or are the same
                            cell). The line turns at most twice and runs through empty cells and
                            the ring only; the codes of the two cells are not compared. --raw
                            lists the cells in the order the search found them.
  link [--raw] -f FILE      one query "N1 M1 N2 M2" per line of standard input, one answer line
                            printed for each
  hint                      the first pair of equal tiles that link: {"pair": [[n,m],[n,m]]},
                            or {"pair": []} when none does
  shuffle [--seed S]        the board after one shuffle, in the format it came in
  deal [--seed S]           a new 8 x 12 board (codes 1 ... 24, four tiles each) after one shuffle
  solve                     clears the first linkable pair until none is left, without reshuffling:
                            {"pairs": N, "result": "cleared" or "dead", "remaining": TILES}

The board is JSON: a saved level's object {"stage": [[...], ...], ...}, whose other members
shuffle keeps, or a bare array of rows. It is read from -f FILE, else from standard input.
Rows run from the top, each with one code per cell from the left, the ring included: 1 and up
a tile (equal codes, equal pictures), -1 empty, -2 a blocker. S is an unsigned integer
(default 0).

Example: a playing area of 2 rows by 3 columns, in board.json:
  {"stage": [[-1,-1,-1,-1,-1],
             [-1, 1,-2, 1,-1],
             [-1, 2, 2,-1,-1],
             [-1,-1,-1,-1,-1]]}
  pondro-board link 1 1 1 3 -f board.json   prints {"path":[[1,3],[0,3],[0,2],[0,1],[1,1]]}
      (the two 1s link around the blocker through the ring's top row)
  pondro-board link 2 1 2 2 -f board.json   prints {"path":[[2,1],[2,2]]}
  pondro-board link 1 1 2 2 -f board.json   prints {"path":[]}
  pondro-board hint -f board.json           prints {"pair":[[1,1],[1,3]]}

A board has at most 32 rows and 32 columns, ring included.

Exit status: 0 on success, 2 on bad arguments or a bad board (a query line is at most 4096
characters, a board at most 16 MiB), 1 when the answer cannot be written; with one line on
standard error.
)";

// Size of the playing area that deal makes, without the ring. The product must stay a multiple of
// four, because runDeal gives each code to four cells: 8 * 12 = 96 cells make 24 codes. With the
// ring added, neither side may pass the 32 that readBoard accepts, or the tool could not read its
// own boards back.
constexpr int kDealColumns = 8;
constexpr int kDealRows = 12;

// The command line after parsing. Operands stay text here, since each command has its own rule for
// how many it takes; no file means that a board comes from standard input.
struct Options {
  std::string command;
  std::vector<std::string> operands;
  std::optional<std::string> file;
  bool raw = false;
  uint64_t seed = 0;
};

// Where a run reads queries and boards and writes its answers.
struct Streams {
  std::istream& in;
  std::ostream& out;
};

// A word of the input as an error line quotes it.
std::string inQuotes(std::string_view word) { return "'" + eng::clipped(word) + "'"; }

// Accepts a text only when the whole of it is a number that fits the type. from_chars stops at the
// first character it cannot use, so "12x" ends early and is refused by the comparison of `end`; an
// empty text, a leading blank or plus sign, a value out of range and, for unsigned types, a minus
// sign give none as well.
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

// Moves the caller's index on to the value, so that the loop in parseArguments does not read it
// again as a word of its own. The next word is taken whatever it looks like: after -f, even
// "--raw" is a file name.
std::string nextValue(size_t& i, const std::vector<std::string>& args, const std::string& option) {
  if (i + 1 >= args.size()) {
    throw BoardError(option + " needs a value");
  }
  return args[++i];
}

// Options may stand anywhere among the words; the first word that is no option is the command and
// the later ones are its operands. An option given twice keeps its last value.
Options parseArguments(const std::vector<std::string>& args) {
  Options options;
  // Kept apart from the seed itself, because "--seed 0" leaves the same value as no --seed at all.
  bool seedGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-f") {
      options.file = nextValue(i, args, arg);
    } else if (arg == "--raw") {
      options.raw = true;
    } else if (arg == "--seed") {
      const std::string value = nextValue(i, args, arg);
      const std::optional<uint64_t> seed = parseNumber<uint64_t>(value);
      if (!seed) {
        throw BoardError("--seed needs an unsigned integer, not " + inQuotes(value));
      }
      options.seed = *seed;
      seedGiven = true;
    } else if (isOption(arg)) {
      throw BoardError("unknown option " + eng::clipped(arg));
    } else if (options.command.empty()) {
      options.command = arg;
    } else {
      options.operands.push_back(arg);
    }
  }
  if (options.command.empty()) {
    throw BoardError("no command given; see pondro-board --help");
  }
  // These two checks wait until all words are read, since an option may come before its command,
  // as in "--seed 5 deal".
  if (options.raw && options.command != "link") {
    throw BoardError("--raw applies to link only");
  }
  if (seedGiven && options.command != "shuffle" && options.command != "deal") {
    throw BoardError("--seed applies to shuffle and deal only");
  }
  return options;
}

BoardDocument loadBoard(const Options& options, std::istream& standardInput) {
  if (!options.file) {
    return readBoard(standardInput);
  }
  const std::string name = eng::clipped(*options.file);
  // With an error code is_directory does not throw: a path it cannot examine counts as no folder
  // and is reported by the open below. Folders are refused first because some platforms open one
  // as a stream and fail only on reading.
  std::error_code error;
  if (std::filesystem::is_directory(*options.file, error)) {
    throw BoardError("cannot read " + name + ": it is a folder");
  }
  std::ifstream in(*options.file, std::ios::binary);
  if (!in) {
    throw BoardError("cannot read " + name);
  }
  return readBoard(in);
}

// Uniform draws from [0, 1) built from the generator's bits directly, so that a seed deals the
// same board whichever standard library the tool was built with.
G1_Pondro_Link::Random seededDraws(uint64_t seed) {
  // The shift keeps the top 53 of 64 bits, as many as a double holds exactly, and the factor 2^-53
  // scales them: the smallest draw is 0 and the largest 1 - 2^-53, so 1 itself cannot come up. The
  // generator lives inside the lambda, and each call advances it.
  return [rng = std::mt19937_64(seed)]() mutable { return static_cast<double>(rng() >> 11) * 0x1.0p-53; };
}

// The cells of a query N1 M1 N2 M2, read in order so that the first bad word is the one named.
// `where` tells which query it is, when there are several; it is made only for an error line.
template <class Where>
std::array<Pos, 2> readQuery(const std::array<std::string_view, 4>& words, const CodeRows& codes, Where where) {
  static constexpr const char* kNames[] = {"N1", "M1", "N2", "M2"};
  std::array<int, 4> numbers{};
  // All four words are parsed before either cell is looked up, so a word that is no integer is
  // reported ahead of a cell outside the board.
  for (size_t i = 0; i < numbers.size(); ++i) {
    const std::optional<int> number = parseNumber<int>(words[i]);
    if (!number) {
      throw BoardError(where() + kNames[i] + " must be an integer, not " + inQuotes(words[i]));
    }
    numbers[i] = *number;
  }
  const std::array<Pos, 2> cells = {Pos{numbers[0], numbers[1]}, Pos{numbers[2], numbers[3]}};
  for (const Pos& p : cells) {
    // Both ways of asking link pass through here, so linkCheck is given only cells that
    // outsideProblem finds no fault with.
    if (const std::string problem = outsideProblem(codes, p); !problem.empty()) {
      throw BoardError(where() + problem);
    }
  }
  return cells;
}

// The answer line {"path":[[n,m],...]} appended to `out`, as the JSON writer would print it.
void appendPathLine(const Path& path, std::string& out) {
  // Commas go before every cell but the first, and an empty path comes out as {"path":[]}, the
  // answer for cells that do not link.
  out += "{\"path\":[";
  for (size_t i = 0; i < path.size(); ++i) {
    if (i > 0) out += ',';
    out += '[';
    out += std::to_string(path[i][0]);
    out += ',';
    out += std::to_string(path[i][1]);
    out += ']';
  }
  out += "]}\n";
}

// Shared by the single query and the batch, so both print the same line for the same cells.
void appendAnswer(const Options& options, const Grid& link, const std::array<Pos, 2>& cells, std::string& out) {
  const Path path = G1_Pondro_Link::linkCheck(cells[0], cells[1], link);
  appendPathLine(options.raw ? path : G1_Pondro_Link::sortPath(path), out);
}

// Splits a query line at blanks into its first words; `count` tells how many it had in all, so
// that a line of five words is refused and not read as its first four.
struct QueryWords {
  // Views into the line given to splitQuery: they hold only until that line is changed, so
  // answerQueries uses them up before it reads the next one.
  std::array<std::string_view, 4> words;
  size_t count = 0;
};

QueryWords splitQuery(std::string_view line) {
  // The carriage return counts as a blank, so lines that end in CR LF split like those that end in
  // LF.
  constexpr std::string_view kBlanks = " \t\r\v\f";
  QueryWords query;
  for (size_t start = line.find_first_not_of(kBlanks); start != std::string_view::npos;
       start = line.find_first_not_of(kBlanks, start)) {
    // The last word has no blank after it and find_first_of gives npos; the minimum makes that the
    // line's end. In "1 1 1 3" the last word starts at 6 and ends at 7.
    const size_t end = std::min(line.find_first_of(kBlanks, start), line.size());
    if (query.count < query.words.size()) query.words[query.count] = line.substr(start, end - start);
    ++query.count;
    start = end;
  }
  return query;
}

// Answers collected into one write: a batch goes out when it is large, and whenever the input
// has nothing more waiting, so that a caller that waits for each answer before it asks again
// still gets it at once. What is held is written when the run ends, an error included.
class AnswerBatch {
 public:
  explicit AnswerBatch(std::ostream& out) : out_(out) {}
  // A copy would hold the same text and write it a second time when destroyed.
  AnswerBatch(const AnswerBatch&) = delete;
  AnswerBatch& operator=(const AnswerBatch&) = delete;
  // Also runs while a BoardError unwinds, so the answers to the queries before a bad line are
  // written before runBoardTool prints the error.
  ~AnswerBatch() { write(); }

  std::string& text() { return text_; }

  void sendIfDue(std::istream& in) {
    // in_avail gives 0 when no character is known to be waiting and -1 when none will come; both
    // send the batch, since the next read may block.
    if (text_.size() >= kLargeBatch || in.rdbuf()->in_avail() <= 0) write();
  }

 private:
  static constexpr size_t kLargeBatch = 1 << 16;

  void write() {
    if (text_.empty()) return;
    // A failed write is not handled here: the stream remembers it, and the check at the end of a
    // run that otherwise succeeds turns it into status 1.
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    out_.flush();
    text_.clear();
  }

  std::ostream& out_;
  std::string text_;
};

// A query is four short numbers: a longer line is no query, and is refused before it is held.
constexpr size_t kMaxQueryLine = 4096;

// The next line of `in` (without its line break) into `line`; false at the end of the input.
bool readQueryLine(std::istream& in, std::string& line, int lineNumber) {
  line.clear();
  // Reads from the buffer directly, so the end of the input shows in the return value and not in
  // the stream's state flags.
  std::streambuf& input = *in.rdbuf();
  for (int c = input.sbumpc(); c != std::char_traits<char>::eof(); c = input.sbumpc()) {
    if (c == '\n') return true;
    // Tested before the character is added: a line of exactly 4096 characters passes, and the next
    // character throws.
    if (line.size() == kMaxQueryLine) {
      throw BoardError("query line " + std::to_string(lineNumber) + ": " + inQuotes(line) + " is longer than " +
                       std::to_string(kMaxQueryLine) + " characters");
    }
    line.push_back(static_cast<char>(c));
  }
  // A last line without a line break still counts as a query. An empty line in the middle has
  // already returned true above, so it does not pass for the end of the input.
  return !line.empty();
}

void answerQueries(const Options& options, const BoardDocument& board, const Grid& link, std::istream& in,
                   std::ostream& out) {
  AnswerBatch batch(out);
  std::string line;
  // The number goes up for blank lines too, though they get no answer, so an error names the line
  // as counted in the input.
  for (int lineNumber = 1; readQueryLine(in, line, lineNumber); ++lineNumber) {
    const QueryWords query = splitQuery(line);
    if (query.count == 0) {
      continue;
    }
    auto where = [lineNumber] { return "query line " + std::to_string(lineNumber) + ": "; };
    if (query.count != 4) {
      throw BoardError(where() + inQuotes(line) + " is not N1 M1 N2 M2");
    }
    // readQuery finishes before appendAnswer starts, so a refused query leaves no half-written
    // line in the batch.
    appendAnswer(options, link, readQuery(query.words, board.codes, where), batch.text());
    batch.sendIfDue(in);
  }
}

void runLink(const Options& options, Streams io) {
  if (options.operands.size() != 4 && !options.operands.empty()) {
    throw BoardError("link takes four coordinates N1 M1 N2 M2, or none to read queries; got " +
                     counted(options.operands.size(), "argument"));
  }
  // Must come before loadBoard, which would otherwise take the queries on standard input for the
  // board.
  if (options.operands.empty() && !options.file) {
    throw BoardError(
        "link without coordinates reads its queries from standard input, "
        "so the board must come from -f FILE");
  }
  const BoardDocument board = loadBoard(options, io.in);
  const Grid link = gridFromCodes(board.codes);
  if (options.operands.empty()) {
    answerQueries(options, board, link, io.in, io.out);
    return;
  }
  const std::array<std::string_view, 4> words = {options.operands[0], options.operands[1], options.operands[2],
                                                 options.operands[3]};
  std::string answer;
  appendAnswer(options, link, readQuery(words, board.codes, [] { return std::string(); }), answer);
  io.out << answer;
}

void requireNoOperands(const Options& options) {
  if (!options.operands.empty()) {
    throw BoardError(options.command + " takes no arguments, got " + inQuotes(options.operands.front()));
  }
}

void runHint(const Options& options, Streams io) {
  requireNoOperands(options);
  const Grid link = gridFromCodes(loadBoard(options, io.in).codes);
  io.out << ordered_json{{"pair", positionsJson(G1_Pondro_Link::checkHasLink(link))}}.dump() << '\n';
}

void runShuffle(const Options& options, Streams io) {
  requireNoOperands(options);
  const BoardDocument board = loadBoard(options, io.in);
  // Without --seed the seed is 0, so the draws are the same on every run. The document is kept
  // beside the codes because withBoard needs it to give the board back in the format it came in.
  const Grid shuffled = G1_Pondro_Link::linkUpset(gridFromCodes(board.codes), seededDraws(options.seed));
  io.out << withBoard(board, shuffled).dump() << '\n';
}

void runDeal(const Options& options, Streams io) {
  requireNoOperands(options);
  if (options.file) {
    throw BoardError("deal makes a new board and reads none; drop -f");
  }
  // Every cell starts cleared and the loop below fills only the inside, which leaves the ring
  // empty on all four sides: 14 rows of 10 cells.
  CodeRows codes(kDealRows + 2, std::vector<int32_t>(kDealColumns + 2, kClearedCode));
  for (int cell = 0; cell < kDealColumns * kDealRows; ++cell) {
    // Cells are counted row by row and shifted by one for the ring. Cell 0 is row 1, column 1,
    // code 1; cell 13 is row 2, column 6, code 4; cell 95 is row 12, column 8, code 24.
    codes[1 + cell / kDealColumns][1 + cell % kDealColumns] = 1 + cell / 4;
  }
  const Grid dealt = G1_Pondro_Link::linkUpset(gridFromCodes(codes), seededDraws(options.seed));
  io.out << ordered_json{{"stage", codesOfGrid(dealt)}}.dump() << '\n';
}

// Takes the first pair found each time and never goes back on a choice, so "dead" means that this
// order of play got stuck, not that no other order clears the board.
void runSolve(const Options& options, Streams io) {
  requireNoOperands(options);
  Grid link = gridFromCodes(loadBoard(options, io.in).codes);
  int pairs = 0;
  for (Path pair; !(pair = G1_Pondro_Link::checkHasLink(link)).empty(); ++pairs) {
    for (const Pos& p : pair) {
      // Both fields change together, so the cell reads as empty whichever of them is looked at,
      // and the next search can run its line through it.
      link[p[0]][p[1]].valid = false;
      link[p[0]][p[1]].code = kClearedCode;
    }
  }
  io.out << ordered_json{{"pairs", pairs},
                         {"result", G1_Pondro_Link::checkOver(link) ? "cleared" : "dead"},
                         {"remaining", G1_Pondro_Link::getResidue(link)}}
                .dump()
         << '\n';
}

void run(const Options& options, Streams io) {
  if (options.command == "link") {
    runLink(options, io);
  } else if (options.command == "hint") {
    runHint(options, io);
  } else if (options.command == "shuffle") {
    runShuffle(options, io);
  } else if (options.command == "deal") {
    runDeal(options, io);
  } else if (options.command == "solve") {
    runSolve(options, io);
  } else {
    throw BoardError("unknown command " + inQuotes(options.command) + "; see pondro-board --help");
  }
}

}  // namespace

// Help is looked for before anything is parsed, so it is printed even when the other arguments
// would be refused.
int runBoardTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      out << kUsage;
      return 0;
    }
  }
  // Status 0 says the answers were given: an output that took them not all is a failure.
  auto answered = [&out, &err](int status) {
    // The flush pushes out what is still buffered, and the stream then tests false if this or an
    // earlier write failed.
    if (out.flush()) return status;
    err << "pondro-board: cannot write the answer\n";
    return 1;
  };
  // The handlers go from special to general: BoardError and bad_alloc both derive from
  // std::exception, so its handler must stay last or it would take them over and change the
  // message or the status.
  try {
    run(parseArguments(args), {in, out});
    return answered(0);
  } catch (const BoardError& e) {
    err << "pondro-board: " << e.what() << '\n';
    return 2;
  } catch (const std::bad_alloc&) {
    err << "pondro-board: not enough memory\n";
    return 1;
  } catch (const std::exception& e) {
    err << "pondro-board: internal error: " << e.what() << '\n';
    return 1;
  }
}
