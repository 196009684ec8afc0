// Runs the built player as a user would and checks its exit status, what it prints and the
// picture it draws.
#include <SDL.h>
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PlayerProcess.h"
#include "board/CaseName.h"
#include "engine/net/TlsServer.h"
#include "support/MountedDisk.h"
#include "support/TempDir.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

// A run as the test presets make it: offscreen video and the dummy sound device, unless a case
// changes them.
const PlayerProcess::Environment kQuietMachine = {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}};

// The changes go after the defaults, so a name found in both stands in the list twice. A case with
// SDL_AUDIODRIVER set to no-such-driver gives offscreen, dummy, no-such-driver in that order, and
// its change counts only if the list is applied from front to back. Putting the changes first
// would let the defaults win.
PlayerProcess::Environment quietMachineWith(const PlayerProcess::Environment& changes) {
  PlayerProcess::Environment environment = kQuietMachine;
  environment.insert(environment.end(), changes.begin(), changes.end());
  return environment;
}

// Cases of the tables below print as their names.
template <class Case>
requires requires(const Case& c) { c.name; }
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// case structs. The constraint keeps it away from types without a name member.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Counts newline characters, so text after the last newline adds nothing: "a\n" and "a\nb" both
// give 1, and "a" gives 0. A check for 1 therefore also requires that the line was ended.
size_t lineCount(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// The width and height a PNG file states in its header; 0 × 0 for anything else.
std::pair<int, int> pngSize(const std::filesystem::path& file) {
  std::string bytes = readFile(file);
  // The signature (8 bytes), chunk length (4) and chunk type (4) come before the width at byte 16
  // and the height at byte 20, so 24 bytes are the least that hold both. The size is tested first
  // because compare throws when its start lies beyond the end of the string.
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  auto number = [&bytes](size_t at) {
    int value = 0;
    // PNG stores numbers with the highest byte first. For a width of 720 the bytes are 00 00 02
    // D0, and the last step gives 2 << 8 | 208 = 720. Without the cast a byte of 128 or more could
    // be taken as negative and spoil the upper bits.
    for (size_t i = at; i < at + 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
  };
  return {number(16), number(20)};
}

// GoogleTest makes a new fixture for each test, so every test starts in a fresh folder. Runs
// within one test share that folder, and with it the progress that an earlier run left there.
class Player : public testing::Test {
 protected:
  // Blocks until the player has ended, so the arguments must make it end by themselves, for
  // example with --frames, a script or a refusal. Tests that have to act on a running player
  // create a PlayerProcess instead.
  PlayerProcess::Exit run(const std::vector<std::string>& args, const PlayerProcess::Environment& changes = {}) {
    return runPlayer(dir.path(), args, quietMachineWith(changes));
  }
  // The name must be relative: joining an absolute path would drop the test's folder.
  std::string file(const std::string& name) const { return (dir.path() / name).string(); }

  // Outlives a PlayerProcess that is local to a test body, since locals are destroyed before the
  // fixture's members.
  TempDir dir;
};

TEST_F(Player, CountsItsFramesInTheLogFileAndKeepsStandardErrorForProblems) {
  for (auto [frames, line] :
       {std::pair{"1", "pondro: stopped after 1 frame\n"}, std::pair{"30", "pondro: stopped after 30 frames\n"}}) {
    // One log per frame count, so the second pass cannot be satisfied by a line from the first.
    std::string log = file(std::string("run-") + frames + ".log");
    auto exit = run({"--headless", "--frames", frames, "--seed", "1", "--log", log});
    EXPECT_EQ(exit.status, 0) << exit.err;
    EXPECT_EQ(exit.out, "");
    EXPECT_EQ(exit.err, "") << "debug lines belong to the log file";
    // The newline at the end of the expected line makes the singular count: "1 frames" would not
    // match "1 frame\n".
    EXPECT_THAT(readFile(log), HasSubstr(std::string("[debug] ") + line));
  }
}

TEST_F(Player, PlaysWithAServerGivenAndNamesItInTheLog) {
  std::string log = file("run.log");
  // The address is given with a closing slash and expected in the log without one, so this also
  // pins how the player shortens it to an origin.
  auto exit = run({"--headless", "--frames", "5", "--server", "http://127.0.0.1:9/", "--log", log});
  EXPECT_EQ(exit.status, 0) << exit.err;
  EXPECT_EQ(exit.err, "");
  EXPECT_THAT(readFile(log), HasSubstr("[debug] pondro: services at http://127.0.0.1:9\n"));
}

struct QuietRun {
  const char* name;
  std::vector<std::string> args;
  PlayerProcess::Environment environment;
  const char* err;  // all that standard error shows
};

// Player already derives from testing::Test, so only the parameter interface is added here.
// TestWithParam would bring in a second Test base.
class PlayerPrints : public Player, public testing::WithParamInterface<QuietRun> {};

TEST_P(PlayerPrints, OnlyItsOwnLinesOnStandardError) {
  auto exit = run(GetParam().args, GetParam().environment);
  EXPECT_EQ(exit.status, 0) << exit.err;
  // Compares the whole text, so an extra warning from a library fails the case just as a missing
  // line does.
  EXPECT_EQ(exit.err, GetParam().err);
}

// Each row carries --frames 10 and ends by itself. A missing development host file or sound device
// costs one line on standard error but not the exit status, which stays 0. UnseenWindow leaves out
// --headless and so opens its window on the offscreen driver.
INSTANTIATE_TEST_SUITE_P(
    Runs, PlayerPrints,
    testing::Values(QuietRun{"Headless", {"--headless", "--frames", "10"}, {}, ""},
                    QuietRun{"UnseenWindow", {"--frames", "10"}, {}, ""},
                    QuietRun{"DevelopmentHost", {"--headless", "--frames", "10", "--host", "dev"}, {}, ""},
                    QuietRun{"DevelopmentHostWithoutItsFile",
                             {"--headless", "--frames", "10", "--host", "dev"},
                             {{"PONDRO_DEVHOST", "/no/such/devhost.json"}},
                             "pondro: devhost: /no/such/devhost.json: cannot be read (No such file or directory); "
                             "the host answers without values\n"},
                    // A device that never ends is not read into memory.
                    QuietRun{"DevelopmentHostFileADevice",
                             {"--headless", "--frames", "10", "--host", "dev"},
                             {{"PONDRO_DEVHOST", "/dev/zero"}},
                             "pondro: devhost: /dev/zero: not a regular file; the host answers without values\n"},
                    // A sound library that finds no device, as on a machine without a sound card.
                    QuietRun{"SoundLibraryWithoutDevice",
                             {"--headless", "--frames", "10"},
                             {{"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "pondro-no-such-device"}},
                             "pondro: no sound device; playing silently\n"},
                    QuietRun{"NoSoundDriver",
                             {"--headless", "--frames", "10"},
                             {{"SDL_AUDIODRIVER", "no-such-driver"}},
                             "pondro: no sound device; playing silently\n"}),
    CaseName{});

// An argument that begins with DIR/ stands for a path in the test's folder, which does not exist
// yet when the table is built. The expected text follows "pondro: " and may be just the start of
// the line.
struct Refusal {
  const char* name;
  std::vector<std::string> args;
  const char* err;
};

class PlayerRefuses : public Player, public testing::WithParamInterface<Refusal> {};

// Each case would otherwise run without end (headless, no frame count): a refusal comes first.
TEST_P(PlayerRefuses, BadArgumentsWithOneLineAndStatusTwoBeforeTheRun) {
  std::vector<std::string> args = {"--headless"};
  for (std::string arg : GetParam().args) {
    // Drops the four characters of "DIR/" and joins the rest to the folder: "DIR/missing/shot.png"
    // becomes missing/shot.png inside it. Nothing creates "missing", so the path has no parent
    // folder.
    args.push_back(arg.starts_with("DIR/") ? file(arg.substr(4)) : arg);
  }
  auto exit = run(args);
  // Status 2 marks arguments that are refused, while the tests below expect 1 for a run that was
  // accepted and then failed.
  EXPECT_EQ(exit.status, 2);
  EXPECT_EQ(exit.out, "");
  // Some rows give only the beginning of the message, so the start is matched here and the line
  // count below rules out further complete lines.
  EXPECT_THAT(exit.err, StartsWith(std::string("pondro: ") + GetParam().err));
  EXPECT_EQ(lineCount(exit.err), 1u) << exit.err;
}

INSTANTIATE_TEST_SUITE_P(
    Flags, PlayerRefuses,
    testing::Values(
        Refusal{"NoNumber", {"--frames", "lots"}, "--frames needs a whole number of 0 or more, got 'lots'\n"},
        Refusal{"UnknownFlag", {"--fly"}, "unknown flag --fly (see --help)\n"},
        Refusal{"SizeBeyondAnyScreen", {"--size", "10000x20000"}, "--size is at most 8192 pixels a side"},
        Refusal{"SizeTheRendererCannotDraw", {"--size", "32767x32767"}, "--size is at most 8192 pixels a side"},
        Refusal{"ScreenshotWithoutItsFolder", {"--screenshot", "DIR/missing/shot.png"}, "--screenshot needs a folder"},
        Refusal{"EmptyDataDir", {"--data-dir", ""}, "--data-dir needs a folder, got ''\n"},
        Refusal{"LogWithoutItsFolder", {"--log", "DIR/missing/run.log"}, "cannot open the log file"},
        Refusal{"UnknownLanguage", {"--lang", "fr"}, "--lang must be zh|en, got 'fr'\n"},
        Refusal{"AutoplayWithoutACount",
                {"--autoplay=three"},
                "--autoplay needs a whole number of 0 or more, got 'three'\n"},
        Refusal{"Host", {"--host", "phone"}, "--host must be none|dev, got 'phone'\n"},
        Refusal{"ServerWithoutAnAddress", {"--server", "localhost:1"}, "--server needs an http:// or https://"},
        Refusal{"CaFileMissing", {"--ca-file", "DIR/missing.pem"}, "--ca-file needs a PEM file of certificates"}),
    CaseName{});

// The flag `reached` tells which outcome to wait for in the log and how many login requests the
// server should have seen.
struct TrustRun {
  const char* name;
  std::vector<std::string> args;
  PlayerProcess::Environment environment;
  bool reached;
};

class PlayerTrusts : public Player, public testing::WithParamInterface<TrustRun> {};

// The login, the player's first request, reaches a development server with a self-signed
// certificate only when the player is told to trust that certificate.
TEST_P(PlayerTrusts, ASelfSignedServerOnlyWithItsCertificate) {
  // Declared before the player so that it is destroyed after it. Its address is known only once it
  // exists, which is why the arguments are put together here and not in the table.
  TlsServer server;
  const std::string log = file("run.log");
  std::vector<std::string> args = {"--headless", "--server", server.origin(), "--log", log};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  // There is no frame count, so this player runs until it is signalled. That leaves time for the
  // request to finish, however many frames it takes.
  PlayerProcess player(dir.path(), args, quietMachineWith(GetParam().environment));
  // The untrusted case waits for a definite failure line too. Checking merely that no 200 appeared
  // would also pass if the request had never been made.
  const std::string outcome = GetParam().reached
                                  ? "HTTP GET /mini/login/login: 200"
                                  : "HTTP GET /mini/login/login: failed: SSL certificate problem: self-signed";
  // Does not stop the test on failure, so the player is still signalled and waited for below.
  EXPECT_TRUE(waitForText(log, outcome)) << readFile(log);
  player.signal(SIGTERM);
  auto exit = player.wait();
  EXPECT_EQ(exit.status, 0) << exit.err;
  EXPECT_EQ(exit.err, "");
  auto paths = server.paths();
  // The paths are read after the player has exited, so no later request can change the count. A
  // failed handshake ends before any path is sent, hence 0.
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/mini/login/login"), GetParam().reached ? 1 : 0);
}

// Joined by the compiler, so PONDRO_TEST_CERTS must be defined as a string literal.
const std::string kLoopbackCertificate = PONDRO_TEST_CERTS "/loopback.pem";

// WithoutOne removes PONDRO_CA_FILE explicitly, or a value set on the machine running the tests
// could make the player trust the server.
INSTANTIATE_TEST_SUITE_P(
    CaFiles, PlayerTrusts,
    testing::Values(TrustRun{"WithoutOne", {}, {{"PONDRO_CA_FILE", std::nullopt}}, false},
                    TrustRun{"GivenByTheFlag", {"--ca-file", kLoopbackCertificate}, {}, true},
                    TrustRun{"NamedByTheEnvironment", {}, {{"PONDRO_CA_FILE", kLoopbackCertificate}}, true}),
    CaseName{});

struct LanguageRun {
  const char* name;
  std::vector<std::string> args;
  PlayerProcess::Environment environment;
  const char* language;
};

class PlayerSpeaks : public Player, public testing::WithParamInterface<LanguageRun> {};

// The language is chosen before the first scene: the player's flag, else the system's.
TEST_P(PlayerSpeaks, TheLanguageOfTheFlagOrElseOfTheSystem) {
  std::string log = file("run.log");
  std::vector<std::string> args = {"--headless", "--frames", "1", "--log", log};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  auto exit = run(args, GetParam().environment);
  EXPECT_EQ(exit.status, 0) << exit.err;
  // The comma closes the language code, so a longer code that merely begins with "en" or "zh" does
  // not match.
  EXPECT_THAT(readFile(log), HasSubstr(std::string("G1_Pondro_i18nMgr: language ") + GetParam().language + ","));
}

// Each of the four locale variables is either set or removed, so the locale of the machine running
// the tests cannot show through.
const PlayerProcess::Environment kChineseSystem = {
    {"LANGUAGE", std::nullopt}, {"LC_ALL", "zh_CN.UTF-8"}, {"LC_MESSAGES", std::nullopt}, {"LANG", std::nullopt}};
// A language the player does not offer: --lang refuses fr, and as the system's language it leads
// to English.
const PlayerProcess::Environment kFrenchSystem = {
    {"LANGUAGE", std::nullopt}, {"LC_ALL", "fr_FR.UTF-8"}, {"LC_MESSAGES", std::nullopt}, {"LANG", std::nullopt}};

// The flag rows pair each flag with a system that would choose the other language: Chinese against
// en, French (which gives en) against zh. They pass only if the flag wins.
INSTANTIATE_TEST_SUITE_P(Languages, PlayerSpeaks,
                         testing::Values(LanguageRun{"EnglishByFlag", {"--lang", "en"}, kChineseSystem, "en"},
                                         LanguageRun{"ChineseByFlag", {"--lang=zh"}, kFrenchSystem, "zh"},
                                         LanguageRun{"ChineseSystem", {}, kChineseSystem, "zh"},
                                         LanguageRun{"OtherSystem", {}, kFrenchSystem, "en"}),
                         CaseName{});

TEST_F(Player, WindowWithoutADisplaySaysSoAndPointsAtHeadless) {
  // Removing SDL_VIDEODRIVER has to undo the offscreen entry of the quiet machine. With DISPLAY
  // and WAYLAND_DISPLAY gone as well, SDL has neither an X11 nor a Wayland display to connect to.
  auto exit = run({"--frames", "10"},
                  {{"SDL_VIDEODRIVER", std::nullopt}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
  EXPECT_EQ(exit.status, 1);
  EXPECT_THAT(exit.err, StartsWith("pondro: no display to show a window on"));
  EXPECT_THAT(exit.err, HasSubstr("--headless"));
  EXPECT_EQ(lineCount(exit.err), 1u) << exit.err;
}

TEST_F(Player, AStoreItCannotUseIsLeftAsItIsAndTheRunKeepsProgressInMemory) {
  const auto store = dir.path() / "data" / "prefs.db";
  std::filesystem::create_directories(store.parent_path());
  // The folder "moved" is never created, so the link points at nothing and the store cannot be
  // opened through it.
  std::filesystem::create_symlink(dir.path() / "moved" / "prefs.db", store);
  auto exit = run({"--headless", "--frames", "5"});
  EXPECT_EQ(exit.status, 0);
  EXPECT_THAT(exit.err, StartsWith("pondro: Prefs: cannot open the store " + store.string()));
  EXPECT_THAT(exit.err, HasSubstr("left as it is); progress is kept in memory for this run\n"));
  EXPECT_EQ(lineCount(exit.err), 1u) << exit.err;
  // Looks at the link itself and does not follow it. It fails if the player deleted the link or
  // put a regular file in its place.
  EXPECT_TRUE(std::filesystem::is_symlink(store));
}

TEST_F(Player, RefusesAnUnknownOrBrokenFirstSceneBeforeTheRun) {
  auto tree = dir.path() / "tree";
  // Home is a single plain node that loads. Try is valid JSON but names a component type that does
  // not exist, so it fails only when the scene is built.
  for (const auto& [file, json] : {
           std::pair{"G1_Pondro/scenes/Home.json", R"({"children": [{"name": "Canvas"}]})"},
           std::pair{"TesmerSDK/scenes/Try.json", R"({"children": [{"components": [{"$type": "Nowhere"}]}]})"},
       }) {
    dir.write(std::string("tree/") + file, json);
  }
  PlayerProcess::Environment assets = {{"PONDRO_ASSETS", tree.string()}};

  auto unknown = run({"--headless", "--frames", "1", "--scene", "Away"}, assets);
  EXPECT_EQ(unknown.status, 2);
  // Try is listed although it cannot be loaded.
  EXPECT_EQ(unknown.err, "pondro: no scene 'Away'; scenes: Home, Try\n");
  auto broken = run({"--headless", "--frames", "1", "--scene", "Try"}, assets);
  EXPECT_EQ(broken.status, 1);
  EXPECT_THAT(broken.err, HasSubstr("pondro: scene 'Try' could not be loaded: template TesmerSDK/scenes/Try: "
                                    "Node/Node: unknown component 'Nowhere'\n"));
  EXPECT_EQ(lineCount(broken.err), 1u) << broken.err;
  // Shows that the small asset tree works by itself, so the two failures above come from the scene
  // asked for.
  auto home = run({"--headless", "--frames", "1", "--scene", "Home"}, assets);
  EXPECT_EQ(home.status, 0) << home.err;
  // Nothing moves there, yet a window run of counted frames steps them all and ends.
  auto still = run({"--frames", "3", "--scene", "Home", "--log", file("still.log")}, assets);
  EXPECT_EQ(still.status, 0) << still.err;
  EXPECT_THAT(readFile(file("still.log")), HasSubstr("pondro: stopped after 3 frames"));
}

TEST_F(Player, AnswersHelpAndVersion) {
  auto help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_THAT(help.out, HasSubstr("--headless"));
  auto shortHelp = run({"-h"});
  EXPECT_EQ(shortHelp.status, 0);
  EXPECT_EQ(shortHelp.out, help.out);
  auto version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  // Only the start is fixed, so a new version number does not break the test.
  EXPECT_THAT(version.out, StartsWith("pondro "));
}

// No frame count is given, so both runs end because the script does.
TEST_F(Player, PlaysAScriptThroughTheInputAndEndsWithIt) {
  // The wait-for step comes first because the button must be there before it can be pressed.
  // "press tap" is the first tap and "tap Canvas/button" the second, which gives the "tap 2"
  // expected in the log.
  dir.write("steps.txt",
            "# the demo's tap button, pressed by its command and tapped by its path\n"
            "wait-for Canvas/button\npress tap\ntap Canvas/button\nshot " +
                file("shot.png") + "\nlog the script is done\n");
  for (const auto& mode : {std::vector<std::string>{"--headless"}, std::vector<std::string>{"--size", "360x780"}}) {
    std::vector<std::string> args = {"--scene", "Demo", "--script", file("steps.txt"), "--log", file("run.log")};
    args.insert(args.end(), mode.begin(), mode.end());
    auto exit = run(args);
    EXPECT_EQ(exit.status, 0) << exit.err;
    EXPECT_EQ(exit.err, "");
    const std::string log = readFile(file("run.log"));
    EXPECT_THAT(log, HasSubstr("demo: tap 2 on the button"));
    EXPECT_THAT(log, HasSubstr("[debug] the script is done\n"));
    EXPECT_NE(pngSize(file("shot.png")).first, 0) << mode.front();
    // The second pass uses the same file names. Without the removal, its checks could be met by
    // the log and picture of the headless pass.
    std::filesystem::remove(file("run.log"));
    std::filesystem::remove(file("shot.png"));
  }
}

TEST_F(Player, AScriptStepThatCannotBeDoneNamesItsLineAndFailsTheRun) {
  struct Case {
    const char* script;
    std::vector<std::string> args;
    const char* err;
  };
  for (const auto& [script, args, err] : std::vector<Case>{
           {"wait 1\npress buy\nwait 1\n",
            {"--headless"},
            ":2: press buy: no button with the command \"buy\" can be pressed\n"},
           {"wait 1\n\njump 3\n",
            {"--headless"},
            ":3: no step \"jump\" (wait, wait-for, tap, press, key, shot, log)\n"},
           {"wait 1\nwait 10\n", {"--frames", "5"}, ":2: wait 10: the run ended before the step was done\n"},
       }) {
    dir.write("steps.txt", script);
    std::vector<std::string> all = {"--scene", "Demo", "--script", file("steps.txt")};
    all.insert(all.end(), args.begin(), args.end());
    auto exit = run(all);
    EXPECT_EQ(exit.status, 1) << script;
    // The whole text is compared: prefix, script path, line and reason, such as "pondro: " + path
    // + ":2: press buy: ...".
    EXPECT_EQ(exit.err, "pondro: " + file("steps.txt") + err);
  }
}

struct PictureCase {
  const char* name;
  std::vector<std::string> args;
  int width, height;
};

class PlayerPicture : public Player, public testing::WithParamInterface<PictureCase> {};

TEST_P(PlayerPicture, HasTheSizeAskedFor) {
  std::vector<std::string> args = GetParam().args;
  args.insert(args.end(), {"--frames", "2", "--screenshot", file("shot.png")});
  auto exit = run(args);
  // Stops here on failure, since the size of a picture from a failed run would say nothing.
  ASSERT_EQ(exit.status, 0) << exit.err;
  EXPECT_EQ(pngSize(file("shot.png")), std::pair(GetParam().width, GetParam().height));
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlayerPicture,
                         testing::Values(PictureCase{"HeadlessDefault", {"--headless"}, 720, 1560},
                                         PictureCase{"Headless", {"--headless", "--size", "800x600"}, 800, 600},
                                         PictureCase{"Window", {"--size", "800x600"}, 800, 600},
                                         PictureCase{"TallWindow", {"--size", "360x780"}, 360, 780}),
                         CaseName{});

// SDL's offscreen display is 1024 × 768: the default window fits it in the headless shape.
TEST_F(Player, DefaultWindowFitsTheDisplayInThePortraitShape) {
  auto exit = run({"--frames", "2", "--screenshot", file("shot.png")});
  ASSERT_EQ(exit.status, 0) << exit.err;
  auto [width, height] = pngSize(file("shot.png"));
  EXPECT_LE(height, 768);
  EXPECT_GT(height, 600);
  // 9 / 19.5 is about 0.4615, the ratio of 720 × 1560. At the full height of 768 the width would
  // be about 354, and 0.005 allows nearly 4 pixels for rounding. A missing picture gives 0 × 0,
  // which fails the lower bound on the height.
  EXPECT_NEAR(static_cast<double>(width) / height, 9 / 19.5, 0.005);
}

// A picture that cannot be written whole fails the run with one line, and leaves no part of it:
// on a device that takes nothing, and on a full disk, where the older picture stays as it was.
TEST_F(Player, AScreenshotThatCannotBeWrittenWholeFailsWithOneLineAndLeavesNoPart) {
  // Linux fails every write to this device with "No space left on device", so this part needs no
  // disk of its own.
  auto exit = run({"--headless", "--frames", "2", "--screenshot", "/dev/full"});
  EXPECT_EQ(exit.status, 1);
  EXPECT_EQ(exit.err, "pondro: cannot write /dev/full: No space left on device\n");
  // Writing to a temporary file and renaming it over the target would leave a regular file here.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full")) << "the device is written to, not replaced";

  auto disk = MountedDisk::tmpfs(dir.path() / "disk", 64 << 10);
  // Comes after the device check, so that part is still tested where no disk can be mounted.
  SKIP_WITHOUT_DISK(disk);
  const std::filesystem::path shot = disk->path() / "shot.png";
  // The unnamed stream closes at the end of the statement. The older picture is thus written
  // before fill takes the remaining space.
  std::ofstream(shot) << "the older picture";
  disk->fill();
  exit = run({"--headless", "--frames", "2", "--screenshot", shot.string()});
  EXPECT_EQ(exit.status, 1);
  EXPECT_EQ(exit.err, "pondro: cannot write " + shot.string() + ": No space left on device\n");
  EXPECT_EQ(readFile(shot), "the older picture");
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(disk->path())) files.push_back(entry.path().filename());
  // A directory is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"filler", "filler-tail", "shot.png"})) << "no part left beside it";
}

// The stop line begins at " on " because the number of frames before it depends on how long the
// run lasted.
struct StopCase {
  const char* name;
  std::vector<std::string> args;
  int signal;
  const char* stopLine;
};

class PlayerStops : public Player, public testing::WithParamInterface<StopCase> {};

// A run without a frame count goes on until it is told to stop, and then still writes its
// picture and its last log line.
TEST_P(PlayerStops, OnSignalWithItsScreenshotAndLog) {
  std::vector<std::string> args = GetParam().args;
  args.insert(args.end(), {"--log", file("run.log"), "--screenshot", file("shot.png")});
  PlayerProcess player(dir.path(), args, kQuietMachine);
  // Waits until the player reports that it is playing. A signal sent straight after the start
  // could arrive before the run has begun and test something else.
  ASSERT_TRUE(waitForText(file("run.log"), "pondro: playing")) << readFile(file("run.log"));
  player.signal(GetParam().signal);
  // A player that ignores the signal is killed after 20 seconds and reports -1, which fails the
  // status check.
  auto exit = player.wait(std::chrono::seconds(20));
  EXPECT_EQ(exit.status, 0) << exit.err;
  EXPECT_EQ(exit.err, "");
  EXPECT_THAT(readFile(file("run.log")), HasSubstr(GetParam().stopLine));
  EXPECT_NE(pngSize(file("shot.png")).first, 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, PlayerStops,
                         testing::Values(StopCase{"HeadlessOnSigterm", {"--headless"}, SIGTERM, " on SIGTERM\n"},
                                         StopCase{"HeadlessOnSigint", {"--headless"}, SIGINT, " on SIGINT\n"},
                                         StopCase{"WindowOnSigterm", {}, SIGTERM, " on SIGTERM\n"},
                                         StopCase{"WindowOnSigint", {}, SIGINT, " on SIGINT\n"}),
                         CaseName{});

// The demo scene at 720 × 1560, as pondro --headless --scene Demo --screenshot writes it.
class DemoScreenshot : public testing::Test {
 protected:
  // Runs once for the suite: one player run makes the picture, and the tests below only read it.
  static void SetUpTestSuite() {
    // The process id keeps test processes that run at the same time out of each other's folder.
    folder = testing::TempDir() + "pondro-demo-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    std::string file = (folder / "demo.png").string();
    auto exit =
        runPlayer(folder, {"--headless", "--frames", "2", "--scene", "Demo", "--screenshot", file}, kQuietMachine);
    ASSERT_EQ(exit.status, 0) << exit.err;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // RGBA32 puts the bytes in the order red, green, blue, alpha on any byte order, which is what
    // at() relies on. The result is a new surface, so the loaded one is freed next.
    picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
  }
  static void TearDownTestSuite() {
    // Accepts null, so this also works when the setup stopped before there was a picture.
    SDL_FreeSurface(picture);
    std::filesystem::remove_all(folder);
  }

  struct Rgb {
    int r, g, b;
  };
  static Rgb at(int x, int y) {
    // Rows are pitch bytes apart, which may be more than width × 4. Nothing checks the range, so
    // callers must keep x and y inside the picture.
    const auto* p = static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch + x * 4;
    return {p[0], p[1], p[2]};
  }

  static inline std::filesystem::path folder;
  static inline SDL_Surface* picture = nullptr;
};

TEST_F(DemoScreenshot, ShowsTheTilesInTheirColours) {
  // These checks stop the test on failure, because the coordinates below hold only for this size.
  ASSERT_EQ(picture->w, 720);
  ASSERT_EQ(picture->h, 1560);
  // The first tile (the apple) is centred at (66, 550): a cream face around a red picture.
  int red = 0, cream = 0;
  // A box of 70 × 70 pixels around the centre, 4900 in all. The limits of 400 and 300 ask for
  // roughly 8 % red and 6 % cream, which leaves room for small changes in the drawing.
  for (int y = 515; y < 585; ++y) {
    for (int x = 31; x < 101; ++x) {
      Rgb c = at(x, y);
      red += c.r > 180 && c.g < 90 && c.b < 90;
      cream += c.r > 235 && c.g > 220 && c.b > 190;
    }
  }
  EXPECT_GT(red, 400) << "the apple";
  EXPECT_GT(cream, 300) << "the tile face";
}

TEST_F(DemoScreenshot, DrawsTheTitleText) {
  // The title's dark glyphs on the light green background, around y = 300.
  int dark = 0;
  for (int y = 260; y < 340; ++y) {
    // Green alone tells the two apart: it is high in the light background and low in the glyphs.
    // The box holds 600 × 80 = 48000 pixels, so the limit of 2000 is about 4 %.
    for (int x = 60; x < 660; ++x) dark += at(x, y).g < 110;
  }
  EXPECT_GT(dark, 2000);
}

TEST_F(DemoScreenshot, FillsTheBarInProportion) {
  // The bar spans x 120 … 600 at y = 1110 and starts 60 % full: its green ends near x 408.
  int lastGreen = 0;
  for (int x = 120; x < 600; ++x) {
    Rgb c = at(x, 1110);
    // Green must lead both other channels by more than 40, which leaves out greys and pale tints.
    // The last match wins, so a gap within the fill does no harm, and with no match the 0 fails
    // the check below.
    if (c.g > c.r + 40 && c.g > c.b + 40) lastGreen = x;
  }
  // The bar is 480 wide, so 60 % of it ends at 120 + 288 = 408. The 12 pixels allowed are 2.5 % of
  // the bar.
  EXPECT_NEAR(lastGreen, 120 + 0.6 * 480, 12);
}

}  // namespace
