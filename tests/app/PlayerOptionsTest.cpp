/*
 * Checks that command-line flags and address parameters become the expected options, or a refusal
 * in one line. The command-line cases go through `parse` and look at either `options` or `error`
 * of the result. Files come from a temporary folder, and environment variables are set by objects
 * that put the earlier value back when they end. The last case uses parseAddressParameters
 * instead, which keeps the default for a bad value and goes on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/PlayerOptions.h"
#include "support/TempDir.h"

namespace {

// The vector holds views, not copies, so the strings behind the arguments have to live until the
// call returns.
PlayerOptionsResult parse(std::vector<std::string_view> args) { return parsePlayerOptions(args); }

TEST(PlayerOptions, ParsesEveryFlag) {
  TempDir dir;
  // The picture's folder has to exist, as a path into a missing folder is refused; the file itself
  // need not.
  std::string screenshot = (dir.path() / "out.png").string();
  // The seed is written in the joined form `--seed=7` and the other values as separate arguments,
  // so both spellings are covered.
  auto result = parse({"--headless", "--frames",     "60",       "--seed=7", "--data-dir",     "/tmp/p",  "--size",
                       "360x780",    "--screenshot", screenshot, "--scene",  "G1_Pondro_Game", "--lang",  "en",
                       "--log",      "run.log",      "--host",   "dev",      "--renderer",     "software"});
  // An assertion, not an expectation: the test has to stop here, before an empty `options` is
  // dereferenced below.
  ASSERT_TRUE(result.options) << result.error;
  const auto& o = *result.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 60);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.dataDir, "/tmp/p");
  EXPECT_EQ(o.width, 360);
  EXPECT_EQ(o.height, 780);
  EXPECT_EQ(o.screenshotFile, screenshot);
  EXPECT_EQ(o.sceneName, "G1_Pondro_Game");
  EXPECT_EQ(o.language, "en");
  EXPECT_EQ(o.logFile, "run.log");
  EXPECT_EQ(o.host, "dev");
  EXPECT_EQ(o.renderer, "software");
  EXPECT_EQ(parse({}).options->renderer, "auto");
  EXPECT_TRUE(parse({"-h"}).options->help);
}

TEST(PlayerOptions, DataDirDefaultsToTheUsersDataFolder) {
  auto result = parse({});
  ASSERT_TRUE(result.options);
  // The expected folder is computed, not written out, because it depends on the user running the
  // test.
  EXPECT_EQ(result.options->dataDir, defaultDataDir());
  EXPECT_TRUE(result.options->dataDir.ends_with("pondro"));
}

TEST(PlayerOptions, ServerTakesAnHttpOrHttpsAddressKeptWithoutItsTrailingSlash) {
  // A single or double slash at the end is dropped, while a path before it is kept: "/base//"
  // becomes "/base".
  for (auto [given, kept] : {std::pair{"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
                             std::pair{"https://services.example.com/", "https://services.example.com"},
                             std::pair{"http://localhost:9/base//", "http://localhost:9/base"}}) {
    auto result = parse({"--server", given});
    ASSERT_TRUE(result.options) << result.error;
    EXPECT_EQ(result.options->serverUrl, kept);
  }
  EXPECT_EQ(parse({}).options->serverUrl, "") << "no server unless one is given";
  // In order: no scheme, a scheme that is not taken, no host, a path without a host, a query, and
  // a space inside the host.
  for (const char* bad :
       {"127.0.0.1:8080", "ftp://host", "http://", "http:///path", "http://host/?x=1", "http://a b"}) {
    EXPECT_EQ(
        parse({"--server", bad}).error,
        std::string("--server needs an http:// or https:// address such as http://127.0.0.1:8080, got '") + bad + "'");
  }
}

TEST(PlayerOptions, SizesUpToWhatAScreenHolds) {
  // These sit on the limits: 8192x4096 has the longest side and 33,554,432 pixels, and 8192x2048
  // is exactly 4 to 1.
  for (const char* size : {"8192x4096", "4096x8192", "2048x8192", "8192x2048", "1x1"}) {
    auto accepted = parse({"--size", size});
    ASSERT_TRUE(accepted.options) << size << ": " << accepted.error;
  }
  EXPECT_EQ(parse({"--size", "4096x8192"}).options->height, 8192);
  // 8192x8192 keeps to the side limit but has twice the pixels of 8192x4096, and 2049 is one more
  // than 4 times 512. 8193x100 breaks the ratio as well, so its expected text also fixes that the
  // side limit is reported first.
  const std::pair<const char*, const char*> refused[] = {
      {"8193x100", "pixels a side"},  {"100x8193", "pixels a side"},  {"8192x8192", "pixels in all"},
      {"8192x1", "4 times one side"}, {"1x8192", "4 times one side"}, {"2049x512", "4 times one side"},
  };
  for (const auto& [size, why] : refused) {
    auto result = parse({"--size", size});
    EXPECT_FALSE(result.options) << size;
    EXPECT_NE(result.error.find(why), std::string::npos) << size << ": " << result.error;
  }
}

// Sets an environment variable (or removes it, given none) for the life of the object.
class WithVariable {
 public:
  WithVariable(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string before the change, because the pointer from getenv may
    // not survive a setenv.
    if (const char* was = std::getenv(name)) before_ = was;
    set(value);
  }
  // A variable that was not set before is removed again, not left empty.
  ~WithVariable() { set(before_ ? before_->c_str() : nullptr); }
  WithVariable(const WithVariable&) = delete;
  WithVariable& operator=(const WithVariable&) = delete;

 private:
  void set(const char* value) {
    if (value) {
      // The 1 lets setenv replace a value that is already there.
      setenv(name_, value, 1);
    } else {
      unsetenv(name_);
    }
  }
  // Just the pointer is kept, and the destructor uses it again, so the name has to outlive the
  // object; the callers pass literals.
  const char* name_;
  std::optional<std::string> before_;
};

// Local times are read in the zone of the process; the cases below set one.
class InTimeZone {
 public:
  // The member has set TZ by the time the body runs, so tzset reads the new zone.
  explicit InTimeZone(const char* zone) : zone_("TZ", zone) { tzset(); }
  ~InTimeZone() { tzset(); }

 private:
  WithVariable zone_;
};

TEST(PlayerOptions, NowIsALocalDateAndTimeTheClockStartsAt) {
  InTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");  // one hour ahead of UTC in winter, two in summer
  // 09:30 is 08:30 UTC in January and 07:30 UTC in July, which is what the first and last numbers
  // say. The 15 seconds of the second case add 15,000 milliseconds.
  for (auto [given, millis] :
       {std::pair{"2027-01-05T09:30", 1799137800000LL}, std::pair{"2027-01-05T09:30:15", 1799137815000LL},
        std::pair{"2027-07-05T09:30", 1814772600000LL}}) {
    auto result = parse({"--now", given});
    ASSERT_TRUE(result.options) << result.error;
    EXPECT_EQ(result.options->clockStartMillis, millis) << given;
  }
  EXPECT_FALSE(parse({}).options->clockStartMillis) << "the system clock unless --now is given";
  // 30 February, 24 o'clock, and 02:30 on the night the clocks skip from 02:00 to 03:00.
  for (const char* bad : {"2027-02-30T10:00", "2027-01-05T24:00", "2027-03-28T02:30", "2027-01-05", "2027-01-05 09:30",
                          "2027-1-05T09:30", "2027-01-05T09:30:", "tomorrow"}) {
    // The other texts break the form: no time, a space for the T, a month of one digit, a colon
    // with no seconds after it, and a word.
    EXPECT_EQ(parse({"--now", bad}).error,
              std::string("--now needs a local date and time such as 2027-01-05T09:30 (seconds may follow), got '") +
                  bad + "'");
  }
}

TEST(PlayerOptions, AScriptIsAFileThatCanBeRead) {
  TempDir dir;
  const std::string script = (dir.path() / "steps.txt").string();
  // The unnamed stream closes at the end of the statement, so the text is written out before the
  // parser opens the file.
  std::ofstream(script) << "wait 1\n";
  auto result = parse({"--script", script});
  ASSERT_TRUE(result.options) << result.error;
  EXPECT_EQ(result.options->scriptFile, script);
  // The second path is the folder itself: it exists, so a test for existence alone would wrongly
  // accept it.
  for (const std::string& bad : {(dir.path() / "missing.txt").string(), dir.path().string()}) {
    EXPECT_EQ(parse({"--script", bad}).error, "--script needs a file that can be read, and '" + bad + "' is none");
  }
}

TEST(PlayerOptions, ACaFileIsAPemFileNamedByTheFlagOrElseByTheEnvironment) {
  TempDir dir;
  const std::string flagged = (dir.path() / "flagged.pem").string(), named = (dir.path() / "named.pem").string();
  for (const std::string& file : {flagged, named}) {
    // One short line between the BEGIN and END lines is enough for the parser to take the file, as
    // the cases below show.
    std::ofstream(file) << "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n";
  }
  const std::string notPem = (dir.path() / "key.txt").string();
  std::ofstream(notPem) << "not a certificate\n";
  // `source` is the flag or the variable the path came from, and the message has to start with it
  // so that the user knows which to correct.
  auto refusal = [](const char* source, const std::string& file) {
    return std::string(source) + " needs a PEM file of certificates that can be read, and '" + file + "' is none";
  };
  {
    // The variable is removed even if the machine running the tests has it set; otherwise the
    // first expectation would depend on that machine. Each block restores it before the next one
    // sets its own.
    WithVariable unset("PONDRO_CA_FILE", nullptr);
    EXPECT_EQ(parse({}).options->caFile, "");
    EXPECT_EQ(parse({"--ca-file", flagged}).options->caFile, flagged);
    for (const std::string& bad : {(dir.path() / "missing.pem").string(), dir.path().string(), notPem}) {
      EXPECT_EQ(parse({"--ca-file", bad}).error, refusal("--ca-file", bad));
    }
  }
  {
    WithVariable set("PONDRO_CA_FILE", named.c_str());
    EXPECT_EQ(parse({}).options->caFile, named);
    EXPECT_EQ(parse({"--ca-file", flagged}).options->caFile, flagged) << "the flag wins";
  }
  {
    WithVariable set("PONDRO_CA_FILE", notPem.c_str());
    // Without the flag, a bad path in the variable fails the whole parse and is not passed over.
    EXPECT_EQ(parse({}).error, refusal("PONDRO_CA_FILE", notPem));
    EXPECT_EQ(parse({"--ca-file", flagged}).options->caFile, flagged) << "a flag given, the variable is not read";
  }
  WithVariable empty("PONDRO_CA_FILE", "");
  EXPECT_EQ(parse({}).options->caFile, "") << "an empty variable names no file";
}

// `message` is a part of the expected error, not the whole of it.
struct BadCase {
  std::vector<std::string_view> args;
  const char* message;
};

// "0x100" has the right shape but no width, and gets the same message as a size without an x. The
// two spellings of an empty `--data-dir` must also end in the same text.
TEST(PlayerOptions, RejectsBadFlagsAndValuesWithOneLineNamingThem) {
  for (const auto& [args, message] : std::vector<BadCase>{
           {{"--fly"}, "unknown flag --fly"},
           {{"-x"}, "unknown flag -x"},
           {{"--frames"}, "--frames needs a value"},
           {{"--frames", "ten"}, "--frames needs a whole number"},
           {{"--frames", "-1"}, "--frames needs a whole number"},
           {{"--seed", "1.5"}, "--seed needs a whole number"},
           {{"--size", "720"}, "--size needs WIDTHxHEIGHT"},
           {{"--size", "0x100"}, "--size needs WIDTHxHEIGHT"},
           {{"--size", "10000x20000"}, "--size is at most 8192 pixels a side, got '10000x20000'"},
           {{"--screenshot", "/no/such/folder/shot.png"}, "'/no/such/folder' does not"},
           {{"--data-dir", ""}, "--data-dir needs a folder, got ''"},
           {{"--data-dir="}, "--data-dir needs a folder, got ''"},
           {{"--headless=yes"}, "--headless takes no value"},
           {{"--lang", "fr"}, "--lang must be zh|en, got 'fr'"},
           {{"--host", "phone"}, "--host must be none|dev, got 'phone'"},
           {{"--renderer", "gpu"}, "--renderer must be auto|software|accelerated, got 'gpu'"},
       }) {
    auto result = parse(args);
    EXPECT_FALSE(result.options) << args[0];
    // A search, not a comparison, because an error may go on after the listed part, for example
    // with the value it got.
    EXPECT_NE(result.error.find(message), std::string::npos) << result.error;
    EXPECT_EQ(result.error.find('\n'), std::string::npos);
  }
}

// The flags of the help are the ones the player takes; those it names as coming later are
// refused until they are built.
TEST(PlayerOptions, HelpListsTheFlagsThatWork) {
  std::istringstream help(playerUsage());
  std::vector<std::string> listed, coming;
  for (std::string line; std::getline(help, line);) {
    // The flag runs from column 2 to the next space: in "  --seed N" that space is at 8, so 6
    // characters are taken. Without a further space the rest of the line is taken.
    if (line.starts_with("  --")) listed.push_back(line.substr(2, line.find(' ', 2) - 2));
    if (line.starts_with("Not available yet: ")) {
      // 19 is the length of "Not available yet: ". std::ws drops the space after each comma, so
      // the names come out bare.
      std::istringstream names(line.substr(19));
      for (std::string name; std::getline(names >> std::ws, name, ',');) coming.push_back(name);
    }
  }
  // With an empty list the loop below would pass without testing anything.
  ASSERT_FALSE(listed.empty());
  for (const std::string& flag : listed) {
    // The flag is given alone, so an error about its missing value is fine here. Just the two
    // texts below would mean that the help lists a flag the player does not take.
    auto result = parse({flag});
    EXPECT_EQ(result.error.find("unknown flag"), std::string::npos) << result.error;
    EXPECT_EQ(result.error.find("not available"), std::string::npos) << result.error;
  }
  // The last name was read up to the end of the line. The test for an empty list is needed because
  // back() on an empty vector is undefined.
  if (!coming.empty()) coming.back().pop_back();  // the full stop
  for (const std::string& flag : coming) {
    EXPECT_EQ(parse({flag}).error, flag + " is not available yet");
  }
}

}  // namespace

namespace {

TEST(PlayerOptions, AddressParametersAreTheFlagsOfTheirNamesAndABadOneIsLeftOutWithOneLine) {
  // Good and bad parameters are mixed so that a refused one, such as "seed", is shown not to stop
  // those after it. The second argument is in the form of flags and supplies the data folder.
  auto address = parseAddressParameters({{"lang", "en"},
                                         {"seed", "x"},
                                         {"frames", "90"},
                                         {"autoplay", "2"},
                                         {"now", "2027-01-05T09:30"},
                                         {"scene", "G1_Pondro_Home"},
                                         {"host", "phone"},
                                         {"server", "http://127.0.0.1:8080/"},
                                         {"script", "steps/home.txt"},
                                         {"headless", ""},
                                         {"lang", "zh"}},
                                        {"--data-dir=/pondro-data"});
  const PlayerOptions& o = address.options;
  EXPECT_EQ(o.language, "zh") << "a parameter given again takes its last value";
  EXPECT_FALSE(o.seed) << "refused: the default";
  EXPECT_EQ(o.frames, 90);
  EXPECT_EQ(o.autoplayLevels, 2);
  EXPECT_TRUE(o.clockStartMillis);
  EXPECT_EQ(o.sceneName, "G1_Pondro_Home");
  // The refused "phone" leaves the default, "none".
  EXPECT_EQ(o.host, "none");
  EXPECT_EQ(o.serverUrl, "http://127.0.0.1:8080");
  EXPECT_FALSE(o.headless) << "not a parameter of the page";
  EXPECT_EQ(o.dataDir, "/pondro-data");
  // No such file is created here: the path is handed on as given, whereas `--script` on the
  // command line needs a file that can be read.
  EXPECT_EQ(address.scriptPath, "steps/home.txt");
  // The refusals keep the order of the parameters, and the repeated "lang" adds none.
  EXPECT_EQ(address.refused, (std::vector<std::string>{
                                 "--seed needs a whole number of 0 or more, got 'x'; the game runs with the default",
                                 "--host must be none|dev, got 'phone'; the game runs with the default",
                                 "the address parameter 'headless' is not one the game takes; it is left out"}));
  EXPECT_TRUE(parseAddressParameters({}, {}).refused.empty());
}

}  // namespace
