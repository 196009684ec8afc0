// Runs the built pondro-board program the way a level designer does: a board as JSON in, one
// JSON line out, or one line on standard error and exit status 2.

#include "board/CaseName.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

using testing::HasSubstr;

namespace fs = std::filesystem;

// Two pairs: the a pair links around the top ring, the b pair side by side.
const std::string kTwoPairs = R"({"stage": [[-1,-1,-1,-1,-1,-1],
                                             [-1, 1,-2, 1,-1,-1],
                                             [-1, 2, 2,-1,-1,-1],
                                             [-1,-1,-1,-1,-1,-1]]})";

// Two equal tiles with blockers between, above and below them. The only way round, out through the
// ring on both sides, bends four times, where the a pair of kTwoPairs needs two bends; the tool
// must call this board dead.
const std::string kDead = "[[-1,-1,-1,-1,-1],[-1,-2,-2,-2,-1],[-1,1,-2,1,-1],[-1,-2,-2,-2,-1],[-1,-1,-1,-1,-1]]";

// What one run left behind: its exit status, or -1 if it did not exit normally, and all it wrote
// to its two outputs.
struct Result {
  int status;
  std::string out;
  std::string err;
};

// Gives each test a folder of its own and runs the tool through the shell, with files in that
// folder as its three standard streams.
class BoardTool : public testing::Test {
 protected:
  void SetUp() override {
    std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    // The name of a parameterised test holds a '/', which would split the folder's name in two.
    // The process id keeps test programs that run at the same time apart.
    std::replace(test.begin(), test.end(), '/', '-');
    dir_ = fs::path(testing::TempDir()) / ("pondro-board-" + std::to_string(getpid()) + "-" + test);
    fs::create_directories(dir_);
  }

  void TearDown() override { fs::remove_all(dir_); }

  // Replaces an earlier file of that name. The stream is a temporary that closes at the end of its
  // statement, so the content is written before a tool is started on the path.
  std::string file(const std::string& name, const std::string& content) {
    const fs::path path = dir_ / name;
    std::ofstream(path) << content;
    return path.string();
  }

  // The arguments reach the shell as they are: it splits them into words, so a caller must put
  // quotes round a path. Standard input is always a file, empty by default, so a tool that reads
  // it meets its end instead of waiting for a terminal.
  Result run(const std::string& args, const std::string& input = "") {
    const std::string in = file("stdin", input);
    const std::string out = (dir_ / "stdout").string();
    const std::string err = (dir_ / "stderr").string();
    const std::string command = "'" PONDRO_BOARD_TOOL "' " + args + " < '" + in + "' > '" + out + "' 2> '" + err + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit status, so it has to be taken apart before
    // the comparison with 0, 1 or 2.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(out), read(err)};
  }

 private:
  static std::string read(const std::string& path) {
    std::ostringstream text;
    // Inserting an empty file sets the stream's fail bit but leaves its text empty, so a run that
    // printed nothing reads as "".
    text << std::ifstream(path).rdbuf();
    return text.str();
  }

  fs::path dir_;
};

// One refused call: the arguments, the standard input, and a piece of text that the error line
// must contain.
struct BadInput {
  const char* name;
  std::string args;
  std::string input;
  std::string problem;

  // gtest finds this by the type of its argument and shows a failing case by its name, not by a
  // dump of the object's bytes.
  friend void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }
};

class BoardToolRejects : public BoardTool, public testing::WithParamInterface<BadInput> {};

TEST_P(BoardToolRejects, WithOneLineOnStandardErrorAndStatusTwo) {
  const BadInput& c = GetParam();
  const Result result = run(c.args, c.input);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(result.err, HasSubstr(c.problem));
  // Exactly one line break, so a problem must fit on one line whatever the input held. The failure
  // message is cut to 300 characters, because a tool that fails here might have quoted megabytes.
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err.substr(0, 300);
  EXPECT_LT(result.err.size(), 300u) << "the input is quoted by a short piece at most";
  EXPECT_EQ(result.err.back(), '\n');
}

// Boards no level is like: arrays in arrays, huge cells, too many rows.
std::string nested(int levels) {
  // nested(2) is "[[]]".
  return std::string(static_cast<size_t>(levels), '[') + std::string(static_cast<size_t>(levels), ']');
}
// 100000 levels, far beyond the 256 that the tool's message allows; a parser that calls itself
// once per level could run out of stack on such input.
const std::string kDeep = nested(100000);
// The smallest board with a playing cell: a ring of eight empty cells round one tile.
const std::string kSmall = "[[-1,-1,-1],[-1,1,-1],[-1,-1,-1]]";

// An empty board: every cell -1.
std::string boardOf(size_t rows, size_t columns) {
  // boardOf(2, 3) gives "[[-1,-1,-1],[-1,-1,-1]]". The first cell and the first row are written
  // before the loops, so that commas stand only between entries.
  std::string row = "-1";
  for (size_t m = 1; m < columns; ++m) row += ",-1";
  std::string board = "[" + row + "]";
  for (size_t n = 1; n < rows; ++n) board += ",[" + row + "]";
  return "[" + board + "]";
}

// Each problem text names the place where reading must stop, with rows and columns counted from 0:
// "[0,1]" is the second cell of the top row. A link without coordinates takes its queries from
// standard input, so it needs the board from a file. The word of 100000 digits travels on the
// command line, where Linux with pages of 4096 bytes allows 131072 bytes for one argument, here
// the shell's whole command.
INSTANTIATE_TEST_SUITE_P(
    Board, BoardToolRejects,
    testing::Values(
        BadInput{"MalformedJson", "hint", R"({"stage": [[-1,-1)", "malformed JSON"},
        BadInput{"NoRows", "hint", R"({"time": 3})", "array of rows"},
        BadInput{"RaggedRows", "hint", "[[-1,-1,-1],[-1,1,-1],[-1,-1]]", "ragged rows: row 2 has 2 cells"},
        BadInput{"RaggedRowOfOneCell", "hint", "[[-1,-1,-1],[-1],[-1,-1,-1]]", "row 1 has 1 cell, row 0 has 3"},
        BadInput{"OccupiedRing", "hint", "[[-1,3,-1],[-1,1,-1],[-1,-1,-1]]", "ring cell [0,1] holds 3"},
        BadInput{"UnknownCode", "solve", "[[-1,-1,-1],[-1,0,-1],[-1,-1,-1]]", "cell [1,1] holds 0"},
        BadInput{"FractionalCode", "hint", "[[-1,-1,-1],[-1,1.5,-1],[-1,-1,-1]]", "cell [1,1] is not a 32-bit integer"},
        BadInput{"NoPlayingCell", "hint", "[[-1,-1],[-1,-1]]", "at least 3 rows"},
        BadInput{"OneRow", "hint", "[[-1,-1]]", "it has 1 row of 2 cells"},
        BadInput{"CoordinateOutsideTheGrid", "link 1 1 4 1", "[[-1,-1,-1],[-1,1,-1],[-1,-1,-1]]",
                 "cell [4,1] is outside the grid of 3 rows by 3 columns"},
        BadInput{"NegativeCoordinate", "link -1 0 1 1", "[[-1,-1,-1],[-1,1,-1],[-1,-1,-1]]", "cell [-1,0] is outside"},
        BadInput{"FirstBadCoordinateNamed", "link a 1 b 2", "[[-1,-1,-1],[-1,1,-1],[-1,-1,-1]]",
                 "N1 must be an integer, not 'a'"},
        BadInput{"LaterBadCoordinateNamed", "link 1 1 2 b", "[[-1,-1,-1],[-1,1,-1],[-1,-1,-1]]",
                 "M2 must be an integer, not 'b'"},
        BadInput{"ThreeCoordinates", "link 1 1 2", "[[-1,-1,-1],[-1,1,-1],[-1,-1,-1]]", "got 3 arguments"},
        BadInput{"OneCoordinate", "link 1", "[[-1,-1,-1],[-1,1,-1],[-1,-1,-1]]", "got 1 argument\n"},
        BadInput{"QueriesWithoutBoardFile", "link", "1 1 1 2", "-f FILE"},
        BadInput{"UnknownCommand", "fold", "", "unknown command 'fold'"},
        BadInput{"SeedWithoutNumber", "deal --seed x", "", "--seed needs an unsigned integer"},
        BadInput{"DeepHint", "hint", kDeep, "malformed JSON: arrays and objects nest deeper than 256 levels"},
        BadInput{"DeepSolve", "solve", kDeep, "nest deeper than 256 levels"},
        BadInput{"DeepLink", "link 1 1 1 1", "[[-1,-1,-1],[-1,1,-1],[-1,-1," + kDeep + "]]",
                 "nest deeper than 256 levels"},
        BadInput{"DeepMemberOfAValidBoard", "shuffle", R"({"stage": )" + kSmall + R"(, "extra": )" + kDeep + "}",
                 "nest deeper than 256 levels"},
        BadInput{"NumberBeyondADouble", "hint", "[[-1,-1,-1],[-1,1e400,-1],[-1,-1,-1]]",
                 "malformed JSON: number overflow parsing '1e400'"},
        BadInput{"HugeCell", "hint", "[[-1,-1,-1],[-1,\"" + std::string(10'000'000, 'x') + "\",-1],[-1,-1,-1]]",
                 "cell [1,1] is not a 32-bit integer: \"xxxx"},
        BadInput{"HugeQueryWord", "link 1 1 1 " + std::string(100000, '7'), kSmall, "M2 must be an integer, not '777"},
        BadInput{"FolderAsBoardFile", "hint -f .", "", "cannot read .: it is a folder"},
        BadInput{"TooManyRows", "solve", boardOf(33, 3),
                 "the board has 33 rows; it may have at most 32, ring included"},
        BadInput{"TooManyColumns", "solve", boardOf(3, 1000), "the board has 1000 columns; it may have at most 32"}),
    CaseName{});

TEST_F(BoardTool, AQueryLineIsQuotedByItsStart) {
  const std::string board = file("board.json", kTwoPairs);
  // A million characters go in as one query, and the whole error, quote included, must stay under
  // 200.
  const Result result = run("link -f '" + board + "'", std::string(1'000'000, 'q') + "\n");
  EXPECT_EQ(result.status, 2);
  EXPECT_THAT(result.err, HasSubstr("query line 1: 'qqqq"));
  EXPECT_LT(result.err.size(), 200u);
}

TEST_F(BoardTool, InputIsReadWithinCaps) {
  const std::string board = file("board.json", kTwoPairs);
  // A line with no end is refused once it passes the cap, not read whole first.
  const Result endless = run("link -f '" + board + "'", "2 1 2 2\n" + std::string(20'000'000, '7'));
  EXPECT_EQ(endless.status, 2);
  // The first query was good, so its answer must come out although the second line ends the run
  // with status 2.
  EXPECT_EQ(endless.out, "{\"path\":[[2,1],[2,2]]}\n");
  EXPECT_THAT(endless.err, HasSubstr("query line 2: '7777"));
  EXPECT_THAT(endless.err, HasSubstr("is longer than 4096 characters"));

  // 17 << 20 is 17825792 bytes, past the cap of 16777216, which is 16 << 20.
  const Result huge = run("hint", std::string(17 << 20, ' '));
  EXPECT_EQ(huge.status, 2);
  EXPECT_EQ(huge.err, "pondro-board: the board has more than 16777216 bytes\n");
  // This device never comes to an end, so the run finishes only if the tool counts what it reads
  // and stops at the cap.
  const Result device = run("hint -f /dev/zero");
  EXPECT_EQ(device.status, 2);
  EXPECT_THAT(device.err, HasSubstr("the board has more than 16777216 bytes"));
}

// Status 0 promises the answer: an output that cannot take it fails the run.
TEST_F(BoardTool, AnAnswerThatCannotBeWrittenIsAFailure) {
  const std::string board = file("board.json", kTwoPairs);
  const std::string queries = file("queries", "2 1 2 2\n1 1 2 2\n");
  for (const std::string& args : {"hint -f '" + board + "'", "link -f '" + board + "' < '" + queries + "'"}) {
    // Empties the error file before each run, so that the line read below belongs to this run.
    const std::string err = file("err", "");
    // Written out here because run() sends the output to a file of its own. /dev/full can be
    // opened, but each write to it fails as on a full disk. Status 1 keeps this failure apart from
    // the 2 for bad input.
    const int status = std::system(("'" PONDRO_BOARD_TOOL "' " + args + " > /dev/full 2> '" + err + "'").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << args;
    std::ifstream in(err);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "pondro-board: cannot write the answer") << args;
  }
}

TEST_F(BoardTool, TheLargestBoardIsAnswered) {
  // 32 by 32 is the most that the tool takes, ring included; the refused cases hold a board of 33
  // rows. A board without tiles counts as cleared after 0 pairs.
  EXPECT_EQ(run("solve", boardOf(32, 32)).out, "{\"pairs\":0,\"result\":\"cleared\",\"remaining\":0}\n");
}

TEST_F(BoardTool, LinkPrintsThePathInWalkingOrderOrRaw) {
  const std::string board = file("board.json", kTwoPairs);
  // The way leaves one tile into the ring, runs along the top and comes down on the other, each
  // cell next to the one before it.
  EXPECT_EQ(run("link 1 1 1 3 -f '" + board + "'").out, "{\"path\":[[1,3],[0,3],[0,2],[0,1],[1,1]]}\n");
  // The same five cells, here sorted by row and then by column, so neighbours in the list need not
  // touch on the board.
  EXPECT_EQ(run("link 1 1 1 3 --raw", kTwoPairs).out, "{\"path\":[[0,1],[0,2],[0,3],[1,1],[1,3]]}\n");
  // The two tiles have different codes. That is an answer with an empty path, not an error.
  EXPECT_EQ(run("link 1 1 2 2", kTwoPairs).out, "{\"path\":[]}\n");
}

TEST_F(BoardTool, LinkAnswersOneLinePerQueryFromStandardInput) {
  const std::string board = file("board.json", kTwoPairs);
  // The empty line between the queries gets no answer line: three lines in, two out.
  const Result result = run("link -f '" + board + "'", "2 1 2 2\n\n1 1 2 2\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "{\"path\":[[2,1],[2,2]]}\n{\"path\":[]}\n");

  // The second query names a cell off the board and ends the run, so the third, a good one, stays
  // unanswered.
  const Result stopped = run("link -f '" + board + "'", "2 1 2 2\n2 1 9 9\n1 1 1 3\n");
  EXPECT_EQ(stopped.status, 2);
  EXPECT_EQ(stopped.out, "{\"path\":[[2,1],[2,2]]}\n");
  EXPECT_THAT(stopped.err, HasSubstr("query line 2: cell [9,9] is outside"));

  // The words are named by their place in the query: N1, M1, N2, M2. Here the second is bad.
  EXPECT_THAT(run("link -f '" + board + "'", "1 x 2 2\n").err, HasSubstr("query line 1: M1 must be an integer"));

  // Words apart by any blanks; a line of more or fewer than four words is refused whole.
  EXPECT_EQ(run("link -f '" + board + "'", " 2\t1  2 2\r\n").out, "{\"path\":[[2,1],[2,2]]}\n");
  for (const char* line : {"2 1 2 2 2\n", "2 1 2\n"}) {
    const std::string err = run("link -f '" + board + "'", line).err;
    EXPECT_THAT(err, HasSubstr("query line 1: '")) << line;
    EXPECT_THAT(err, HasSubstr("is not N1 M1 N2 M2")) << line;
  }
}

// A program that talks to the tool query by query, waiting for each answer before it sends the
// next, gets every answer: the tool's buffered answers are written when it runs out of input.
TEST_F(BoardTool, AnswersEachQueryOfAConversationBeforeWaitingForTheNext) {
  const std::string board = file("board.json", kTwoPairs);
  // In each pair, [0] is the end to read from and [1] the end to write to.
  int toTool[2], fromTool[2];
  ASSERT_EQ(pipe(toTool), 0);
  ASSERT_EQ(pipe(fromTool), 0);
  const pid_t tool = fork();
  ASSERT_GE(tool, 0);
  if (tool == 0) {
    dup2(toTool[0], STDIN_FILENO);
    dup2(fromTool[1], STDOUT_FILENO);
    // After dup2 the child needs none of the four. Had it kept the write end of its own input, it
    // would never see that input end, even after the test closes its copy.
    for (int end : {toTool[0], toTool[1], fromTool[0], fromTool[1]}) close(end);
    execl(PONDRO_BOARD_TOOL, PONDRO_BOARD_TOOL, "link", "-f", board.c_str(), static_cast<char*>(nullptr));
    // Reached only if the program could not be started. _exit leaves without running the exit
    // handlers or flushing the buffers that the child copied from the test process.
    _exit(127);
  }
  // The parent drops the child's ends. While it held the write end of the answers, a tool that
  // died would look like a slow one, not like the end of the output.
  close(toTool[0]);
  close(fromTool[1]);
  // Sends one query and reads its answer line, giving up after five seconds.
  auto ask = [&](const std::string& query) {
    // The result is spelled out as a std::string because every return of a lambda with a deduced
    // type must have the same type.
    if (::write(toTool[1], query.data(), query.size()) != static_cast<ssize_t>(query.size())) return std::string("?");
    std::string answer;
    char byte = 0;
    pollfd ready{fromTool[0], POLLIN, 0};
    while (answer.empty() || answer.back() != '\n') {
      // One byte at a time, so that nothing after the line's end is taken. A read that meets the
      // end of the output also counts as no answer.
      if (poll(&ready, 1, 5000) != 1 || ::read(fromTool[0], &byte, 1) != 1) return answer + "(no answer)";
      answer += byte;
    }
    return answer;
  };
  EXPECT_EQ(ask("2 1 2 2\n"), "{\"path\":[[2,1],[2,2]]}\n");
  EXPECT_EQ(ask("1 1 2 2\n"), "{\"path\":[]}\n");
  // Ends the tool's input, on which it should exit with status 0. This has to come before waitpid,
  // or both processes would wait for each other.
  close(toTool[1]);
  close(fromTool[0]);
  int status = 0;
  waitpid(tool, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The worked example of the help is the tool's own answer: every "pondro-board ARGS prints
// ANSWER" line of it, run on the example board, prints that answer.
TEST_F(BoardTool, HelpExamplesAnswerAsShown) {
  const Result help = run("--help");
  ASSERT_EQ(help.status, 0);
  EXPECT_EQ(run("-h").out, help.out);
  EXPECT_THAT(help.out, HasSubstr("N is its row"));
  // The search starts at the word "Example", so a board shown earlier in the help is passed over.
  const size_t boardStart = help.out.find("{\"stage\"", help.out.find("Example"));
  const size_t boardEnd = help.out.find("]]}", boardStart);
  ASSERT_NE(boardEnd, std::string::npos) << help.out;
  // The 3 takes in the closing "]]}" itself, which boardEnd points to the start of.
  const std::string board = file("board.json", help.out.substr(boardStart, boardEnd + 3 - boardStart));

  const std::string command = "pondro-board ";
  const std::string prints = " prints ";
  std::istringstream lines(help.out);
  int examples = 0;
  for (std::string line; std::getline(lines, line);) {
    const size_t commandAt = line.find(command);
    const size_t printsAt = line.find(prints);
    if (commandAt == std::string::npos || printsAt == std::string::npos) {
      continue;
    }
    std::string args = line.substr(commandAt + command.size(), printsAt - commandAt - command.size());
    // The help writes board.json as a plain name, and the real path takes its place. An example
    // without that name would make replace() throw.
    args.replace(args.find("board.json"), std::string("board.json").size(), "'" + board + "'");
    const Result result = run(args);
    EXPECT_EQ(result.out, line.substr(printsAt + prints.size()) + "\n") << line << "\n" << result.err;
    ++examples;
  }
  // Guards the loop above: if the help changed its wording and no line matched, the test would
  // otherwise pass without running an example.
  EXPECT_GE(examples, 3);
}

TEST_F(BoardTool, HintOffersTheFirstLinkablePairOrNone) {
  EXPECT_EQ(run("hint", kTwoPairs).out, "{\"pair\":[[1,1],[1,3]]}\n");
  EXPECT_EQ(run("hint", kDead).out, "{\"pair\":[]}\n");
}

TEST_F(BoardTool, SolveReportsClearedOrDead) {
  EXPECT_EQ(run("solve", kTwoPairs).out, "{\"pairs\":2,\"result\":\"cleared\",\"remaining\":0}\n");
  // The 2 remaining are the two tiles that cannot be linked.
  EXPECT_EQ(run("solve", kDead).out, "{\"pairs\":0,\"result\":\"dead\",\"remaining\":2}\n");
}

TEST_F(BoardTool, ShuffleKeepsTheSavedLevelAroundTheBoard) {
  const std::string saved =
      R"({"time":900,"stage":[[-1,-1,-1,-1,-1],[-1,1,2,3,-1],[-1,-1,-2,-1,-1],[-1,-1,-1,-1,-1]],"curStar":4})";
  const Result result = run("shuffle --seed 3", saved);
  ASSERT_EQ(result.status, 0) << result.err;
  // ordered_json keeps the members in the order they were read. A plain json would sort them by
  // name, and the text could not be compared below.
  nlohmann::ordered_json shuffled = nlohmann::ordered_json::parse(result.out);
  std::vector<int> tiles = shuffled["stage"][1];
  // Puts the three middle cells back to 1, 2, 3, whatever order the shuffle gave them. The two
  // ring cells are left out, so a tile moved into the ring would still show.
  std::sort(tiles.begin() + 1, tiles.end() - 1);
  shuffled["stage"][1] = tiles;
  EXPECT_EQ(shuffled.dump(), saved);  // only the tiles moved, among their own cells
}

TEST_F(BoardTool, DealIsReproducibleWithASeed) {
  const Result first = run("deal --seed 11");
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(run("deal --seed 11").out, first.out);
  EXPECT_NE(run("deal --seed 12").out, first.out);

  const nlohmann::json stage = nlohmann::json::parse(first.out).at("stage");
  // 14 rows by 10 columns, ring included, leave 12 × 8 = 96 playing cells, which is 24 codes of 4
  // tiles each.
  ASSERT_EQ(stage.size(), 14u);
  std::map<int, int> tilesPerCode;
  for (size_t n = 0; n < stage.size(); ++n) {
    ASSERT_EQ(stage[n].size(), 10u);
    for (size_t m = 0; m < stage[n].size(); ++m) {
      const bool ring = n == 0 || n == 13 || m == 0 || m == 9;
      // Checked both ways: every ring cell is empty, and no playing cell is.
      EXPECT_EQ(stage[n][m].get<int>() == -1, ring) << n << "," << m;
      ++tilesPerCode[stage[n][m].get<int>()];
    }
  }
  // The ring's cells were counted too; without them, only tile codes are left.
  tilesPerCode.erase(-1);
  EXPECT_EQ(tilesPerCode.size(), 24u);
  EXPECT_TRUE(std::all_of(tilesPerCode.begin(), tilesPerCode.end(), [](const auto& c) { return c.second == 4; }));
  // The map is sorted by code, so this is the lowest one dealt.
  EXPECT_EQ(tilesPerCode.begin()->first, 1);
}

}  // namespace
