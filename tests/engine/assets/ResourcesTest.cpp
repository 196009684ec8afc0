/*
 * Exercises resource loading from files on disk, through the decoders, to sprites, texts,
 * templates and scenes, together with the limits that stop oversized, broken or misplaced input.
 * Most tests write files into the fixture's two root directories and load them through the world's
 * Resources service, then look at both the asset and the fixture's log, because load reports a
 * failure there while tryLoad hands the reason back. The zip tests use a Resources of their own
 * over an archive. Helpers build archives and pictures in memory and capture what libraries print
 * to standard error.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <zip.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <tuple>

#include "engine/assets/AssetSource.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneTemplates.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteDecoder.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace {

using ::testing::ElementsAre;

// A 2 × 1 PNG: a red and a half-transparent blue pixel.
const std::string kTinyPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d"
    "\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01"
    "\x08\x06\x00\x00\x00\xf4\x22\x7f\x8a\x00\x00\x00"
    "\x0e\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00"
    "\x42\x0d\x00\x0f\x7a\x03\x7e\x77\xe9\x7f\x97\x00"
    "\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    71);

// A zip archive of `entries`, deflated; then `claims` overwrites the unpacked size that the
// archive declares for some of them (in both of its headers).
std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries,
                  const std::map<std::string, uint32_t>& claims = {}) {
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, nullptr);
  // Closing the archive gives up its hold on the source. This extra reference keeps the finished
  // bytes readable afterwards and is returned by zip_source_free below.
  zip_source_keep(target);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, nullptr);
  for (const auto& [name, contents] : entries) {
    zip_int64_t index =
        zip_file_add(archive, name.c_str(), zip_source_buffer(archive, contents.data(), contents.size(), 0), 0);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
  }
  // The entries are read and compressed only here. Their sources borrow the strings (the last
  // argument 0 leaves ownership with the caller), so `entries` must stay alive and unchanged up to
  // this call.
  zip_close(archive);
  zip_source_open(target);
  zip_source_seek(target, 0, SEEK_END);
  std::string bytes(static_cast<size_t>(zip_source_tell(target)), '\0');
  zip_source_seek(target, 0, SEEK_SET);
  zip_source_read(target, bytes.data(), bytes.size());
  zip_source_close(target);
  zip_source_free(target);

  // Writes the value low byte first, as zip headers store numbers: 1000 is 0x3e8 and becomes e8 03
  // 00 00.
  auto put32 = [&bytes](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
  };
  for (const auto& [name, size] : claims) {
    // Local header "PK\3\4": the name at 30, the size at 22; central header "PK\1\2": at 46 and 24.
    for (auto [signature, nameAt, sizeAt] : {std::tuple{"PK\3\4", 30u, 22u}, std::tuple{"PK\1\2", 46u, 24u}}) {
      // A signature alone could also turn up in packed data, so the name at its fixed distance
      // must match too. Only as many bytes as the claimed name has are compared, so a claimed name
      // must not be the beginning of another entry's name.
      for (size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 1)) {
        if (bytes.compare(at + nameAt, name.size(), name) == 0) put32(at + sizeAt, size);
      }
    }
  }
  return bytes;
}

// Gives each test two empty roots, searched in the order first, second. Tests that need another
// tree or source replace them on the same service with setRoots or setSource.
class ResourcesTest : public WorldTest {
 protected:
  void SetUp() override { resources().setRoots({first.path(), second.path()}); }
  eng::Resources& resources() { return world.service<eng::Resources>(); }

  TempDir first;
  TempDir second;
};

// The caller names no extension; the type asked for decides which ones are tried, and a text may
// be .txt or .json. "hello" lies in both roots and comes from the first, "only" is found by going
// on to the second.
TEST_F(ResourcesTest, FindsAssetsByPathWithoutExtensionInEachRootInTurn) {
  first.write("Game/text/hello.txt", "from the first root");
  second.write("Game/text/hello.txt", "from the second root");
  second.write("Game/text/only.json", R"({"a": 1})");
  EXPECT_EQ(resources().load<eng::TextAsset>("Game/text/hello")->text(), "from the first root");
  EXPECT_EQ(resources().load<eng::TextAsset>("Game/text/only")->text(), R"({"a": 1})");
  EXPECT_EQ(resources().load<eng::TextAsset>("Game/text/none"), nullptr);
  EXPECT_EQ(resources().load<eng::Template>("Game/text/hello"), nullptr) << "a text is not a template";
  // An absent file and a broken one both give a null asset. The empty problem is what tells a
  // caller that nothing was there.
  auto missing = resources().tryLoad("Game/text/none", typeid(eng::TextAsset));
  EXPECT_EQ(missing.asset, nullptr);
  EXPECT_EQ(missing.problem, "") << "nothing there is no problem of the file";
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(ResourcesTest, DecodesSpritesAndRejectsBadPictures) {
  first.write("Game/res/tiny.png", kTinyPng);
  first.write("Game/res/bad.png", "not a picture");
  auto sprite = resources().load<eng::Sprite>("Game/res/tiny");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->width(), 2);
  EXPECT_EQ(sprite->height(), 1);
  EXPECT_EQ(std::vector<uint8_t>(sprite->pixels().begin(), sprite->pixels().begin() + 4),
            (std::vector<uint8_t>{255, 0, 0, 255}));
  // Four bytes a pixel, in the order RGBA: bytes 4 to 7 are the second pixel, so 6 is its blue and
  // 7 its alpha.
  EXPECT_EQ(sprite->pixels()[6], 255);
  EXPECT_EQ(sprite->pixels()[7], 128);
  // Pixels let go once a texture holds them come back from the file's bytes, the same.
  const std::vector<uint8_t> decoded = sprite->pixels();
  sprite->dropPixels();
  EXPECT_EQ(sprite->pixels(), decoded);
  // The result carries a general sentence with the file's full name, while the decoder's finding
  // goes to the log under the path without extension.
  auto bad = resources().tryLoad("Game/res/bad", typeid(eng::Sprite));
  EXPECT_EQ(bad.asset, nullptr);
  EXPECT_EQ(bad.problem, "Game/res/bad.png could not be loaded");
  EXPECT_TRUE(log.contains("sprite Game/res/bad: not a picture", eng::LogLevel::Error));

  // A PNG header over bytes that are no picture: the size is known at once, and the picture
  // shows nothing once its decode has failed.
  std::string broken = kTinyPng.substr(0, 24);
  broken += std::string(40, '\x7f');
  first.write("Game/res/broken.png", broken);
  auto halfPicture = resources().load<eng::Sprite>("Game/res/broken");
  ASSERT_TRUE(halfPicture);
  EXPECT_EQ(halfPicture->width(), 2);
  EXPECT_TRUE(halfPicture->pixels().empty());
  EXPECT_TRUE(log.contains("sprite Game/res/broken: not a picture", eng::LogLevel::Error));
  // Counted after the first failure has been logged, so that a second attempt at decoding would
  // show as one more line.
  const size_t errors = log.lines().size();
  halfPicture->dropPixels();
  EXPECT_TRUE(halfPicture->pixels().empty());
  EXPECT_EQ(log.lines().size(), errors) << "a picture that cannot be decoded is not tried again";
}

// An asset whose loader fails by throwing.
class Fragile : public eng::Asset {
  using Asset::Asset;
};

TEST_F(ResourcesTest, ALoaderThatThrowsGivesItsReasonInsteadOfACrash) {
  // addLoader is called on the class, not on this test's Resources, so a type and an extension
  // used nowhere else here keep this loader out of the way of other loads.
  eng::Resources::addLoader<Fragile>(
      {".fragile"}, [](eng::Resources&, const std::string& path, std::vector<uint8_t>) -> std::shared_ptr<eng::Asset> {
        throw std::runtime_error("fragile " + path + ": broke");
      });
  // An empty file will do: it has to exist for the loader to be called, and the loader throws
  // without looking at the bytes.
  first.write("Game/glass.fragile", "");
  auto broken = resources().tryLoad("Game/glass", typeid(Fragile));
  EXPECT_EQ(broken.asset, nullptr);
  EXPECT_EQ(broken.problem, "fragile Game/glass: broke");
  EXPECT_TRUE(log.lines().empty()) << "the one who tried reports it";
  EXPECT_EQ(resources().load<Fragile>("Game/glass"), nullptr);
  EXPECT_TRUE(log.contains("fragile Game/glass: broke", eng::LogLevel::Error)) << "a plain load logs it";
}

// An asset that cannot be had for want of memory, and a source whose reads run out of it.
class Hungry : public eng::Asset {
  using Asset::Asset;
};

// Claims to contain whatever it is asked for, so that a search settles on the first extension
// tried and goes on to the read, which throws.
class StarvedSource final : public eng::AssetSource {
 public:
  std::optional<std::vector<uint8_t>> read(const std::string&) const override { throw std::bad_alloc(); }
  bool contains(const std::string&) const override { return true; }
  std::vector<std::string> list(const std::string&) const override { return {}; }
};

// Memory runs out in two places: first inside a loader, after its file has been read, then in the
// source's read, before a loader has anything to work on. Both must end in the same message, with
// the file's full name.
TEST_F(ResourcesTest, RunningOutOfMemoryIsALoggedFailureThatGivesNone) {
  eng::Resources::addLoader<Hungry>(
      {".hungry"}, [](eng::Resources&, const std::string&, std::vector<uint8_t>) -> std::shared_ptr<eng::Asset> {
        throw std::bad_alloc();
      });
  first.write("Game/big.hungry", "");
  EXPECT_EQ(resources().load<Hungry>("Game/big"), nullptr);
  EXPECT_TRUE(log.contains("Game/big.hungry: not enough memory to load it", eng::LogLevel::Error));

  resources().setSource(std::make_unique<StarvedSource>());
  auto starved = resources().tryLoad("Game/any", typeid(eng::TextAsset));
  EXPECT_EQ(starved.asset, nullptr);
  EXPECT_EQ(starved.problem, "Game/any.txt: not enough memory to load it");
}

TEST_F(ResourcesTest, PathsStayInsideTheirRoots) {
  TempDir outer;
  // This file really exists one level above the root. A null asset alone could mean a missing
  // file, so the cases below also compare the reason.
  outer.write("secret.txt", "outside the tree");
  outer.write("root/Game/inside.txt", "inside");
  resources().setRoots({outer.path() / "root"});
  ASSERT_TRUE(resources().load<eng::TextAsset>("Game/inside"));
  // Three ways out: straight up, down one folder and up two, and an absolute path.
  for (const std::string& path :
       std::vector<std::string>{"../secret", "Game/../../secret", (outer.path() / "secret").string()}) {
    auto escaped = resources().tryLoad(path, typeid(eng::TextAsset));
    EXPECT_EQ(escaped.asset, nullptr) << path;
    EXPECT_EQ(escaped.problem, "the resource path '" + path + "' leads out of the resource tree");
  }
  // The length 12 takes in the zero byte after the 11 letters. A C call would stop at that byte
  // and open Game/inside.txt, which exists, so the path has to be refused as a whole.
  EXPECT_EQ(resources().tryLoad(std::string("Game/inside\0", 12), typeid(eng::TextAsset)).asset, nullptr);
  EXPECT_TRUE(resources().list("..", typeid(eng::TextAsset)).empty());
  EXPECT_TRUE(log.contains("the resource folder '..' leads out of the resource tree", eng::LogLevel::Error));
  EXPECT_TRUE(eng::staysInside("Game/..name/x..")) << "only a name that is exactly '..' leads out";
}

TEST_F(ResourcesTest, PicturesLargerThanAScreenAreRefusedBeforeTheyAreDecoded) {
  std::string huge = kTinyPng;  // its header made to say 20000 x 20000
  // In a PNG the width stands at byte 16 and the height at byte 20, high byte first; 0x4e20 is
  // 20000. The explicit length 4 keeps the leading zero bytes in the string.
  for (size_t at : {16u, 20u}) huge.replace(at, 4, std::string("\0\0\x4e\x20", 4));
  first.write("Game/res/huge.png", huge);
  // A JPEG cut off after its frame header. A short segment comes first, so the reader has to step
  // over it to find the size: height 0x4e20, which is 20000, then width 0x0010, which is 16.
  const char jpeg[] = "\xff\xd8\xff\xe0\x00\x04JF\xff\xc0\x00\x11\x08\x4e\x20\x00\x10\x03";
  first.write("Game/res/wide.jpg", std::string(jpeg, sizeof jpeg - 1));
  EXPECT_EQ(resources().load<eng::Sprite>("Game/res/huge"), nullptr);
  EXPECT_TRUE(log.contains("sprite Game/res/huge: 20000 x 20000 pixels, more than the 4096 a side a picture may have",
                           eng::LogLevel::Error));
  EXPECT_EQ(resources().load<eng::Sprite>("Game/res/wide"), nullptr);
  EXPECT_TRUE(log.contains("sprite Game/res/wide: 16 x 20000 pixels", eng::LogLevel::Error));

  first.write("Game/res/tiny.jpg", kTinyPng);
  EXPECT_TRUE(resources().load<eng::Sprite>("Game/res/tiny")) << "the bytes tell the kind, not the name";
}

// A PNG of width x height pixels, red on the left half and blue on the right.
std::string pngOf(int width, int height) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Rect left{0, 0, width / 2, height};
  // Takes the remainder of the width, so that an odd column falls to the right half and none stays
  // unpainted.
  SDL_Rect right{width / 2, 0, width - width / 2, height};
  SDL_FillRect(surface, &left, SDL_MapRGBA(surface->format, 255, 0, 0, 255));
  SDL_FillRect(surface, &right, SDL_MapRGBA(surface->format, 0, 0, 255, 255));
  // The memory stream cannot grow, so the buffer is made as large as the raw pixels and 4096 bytes
  // more. Two flat colours pack into far less.
  std::vector<char> buffer(static_cast<size_t>(width) * height * 4 + 4096);
  SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  IMG_SavePNG_RW(surface, out, 0);
  // The position after saving is the length of the PNG. It must be read before the stream is
  // closed, which is why the save is told with 0 to leave it open.
  auto size = static_cast<size_t>(SDL_RWtell(out));
  SDL_RWclose(out);
  SDL_FreeSurface(surface);
  return {buffer.data(), size};
}

TEST_F(ResourcesTest, LargePicturesAreScaledDownAsTheyAreDecoded) {
  first.write("Game/res/large.png", pngOf(3000, 2000));
  auto large = resources().load<eng::Sprite>("Game/res/large");
  ASSERT_TRUE(large);
  // The factor is the square root of 1048576 / 6000000, about 0.418, which gives 1254 x 836. That
  // is 1048344 pixels, just within the limit, with the proportions kept.
  EXPECT_EQ(large->width(), 1254);  // 3000 x 2000 scaled to at most 1024 x 1024 pixels
  EXPECT_EQ(large->height(), 836);
  const std::vector<uint8_t>& pixels = large->pixels();
  ASSERT_EQ(pixels.size(), size_t{1254} * 836 * 4);
  EXPECT_EQ(pixels[0], 255) << "red on the left";
  EXPECT_EQ(pixels[pixels.size() - 2], 255) << "blue on the right";
  // Its file is not decoded again for each size it is drawn at: the smaller pixels stay.
  const uint8_t* held = pixels.data();
  large->dropPixels();
  EXPECT_EQ(large->pixels().data(), held);
  EXPECT_EQ(eng::pictureBytesDecodedAhead(), uint64_t{1254} * 836 * 4);
  large.reset();
  resources().setRoots({});  // the last holder of the picture lets it go
  EXPECT_EQ(eng::pictureBytesDecodedAhead(), 0u);
}

// 80 pictures of 4000000 bytes come to 320000000, more than the limit of 268435456. At most 67 can
// be held decoded at once, so the rest must wait until they are looked at.
TEST_F(ResourcesTest, PicturesDecodedAheadHoldABoundedAmountOfPixels) {
  const std::string picture = pngOf(1000, 1000);  // 4 MB of pixels each
  std::vector<std::shared_ptr<eng::Sprite>> scene;
  for (int i = 0; i < 80; ++i) {
    first.write("Game/many/" + std::to_string(i) + ".png", picture);
    // Keeping each sprite alive means that the total cannot stay under the limit merely because
    // earlier pictures were released.
    scene.push_back(resources().load<eng::Sprite>("Game/many/" + std::to_string(i)));
    ASSERT_TRUE(scene.back());
    EXPECT_LE(eng::pictureBytesDecodedAhead(), uint64_t{256} << 20) << i;
  }
  // Each picture still decodes when it is looked at, and its pixels go back once let go.
  for (const auto& sprite : scene) {
    ASSERT_EQ(sprite->pixels().size(), size_t{1000} * 1000 * 4);
    sprite->dropPixels();
  }
  EXPECT_EQ(eng::pictureBytesDecodedAhead(), 0u);
}

TEST_F(ResourcesTest, FilesLargerThanTheirKindMayBeAreRefusedBeforeTheyAreRead) {
  // One path with three extensions: the type asked for picks the file. Each is 3 << 30 =
  // 3221225472 bytes, and the three different caps in the log tell the refusals apart.
  for (const char* file : {"Game/res/huge.png", "Game/res/huge.json", "Game/res/huge.txt"}) {
    first.write(file, "");
    std::filesystem::resize_file(first.path() / file, uint64_t{3} << 30);  // sparse: costs nothing
  }
  EXPECT_EQ(resources().load<eng::Sprite>("Game/res/huge"), nullptr);
  EXPECT_EQ(resources().load<eng::Template>("Game/res/huge"), nullptr);
  EXPECT_EQ(resources().load<eng::TextAsset>("Game/res/huge"), nullptr);
  for (const char* cap : {"16777216", "8388608", "4194304"}) {
    EXPECT_TRUE(log.contains(": 3221225472 bytes, more than the " + std::string(cap) + " it may have; not read",
                             eng::LogLevel::Error))
        << cap;
  }
}

// What `run` writes to the process's standard error, where the libraries print.
std::string standardErrorOf(const std::function<void()>& run, const std::filesystem::path& scratch) {
  // Flushed before the switch and again before the way back, so that buffered text lands on the
  // side where it was written.
  std::fflush(stderr);
  // The swap is made on the descriptor itself, so that output of C libraries is caught as well as
  // our own. The copy kept here is what restores it, and that happens only after `run` returns, so
  // `run` must not throw.
  const int saved = ::dup(STDERR_FILENO);
  const int capture = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(capture, STDERR_FILENO);
  run();
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(capture);
  ::close(saved);
  std::ifstream in(scratch);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(ResourcesTest, BrokenPngFilesGetOneLineOfOursAndNoneOfTheDecoder) {
  std::string empty = kTinyPng;  // its header made to say 0 x 0
  for (size_t at : {16u, 20u}) empty.replace(at, 4, std::string(4, '\0'));
  std::string badChecksum = kTinyPng;
  // The first 33 bytes are the signature and the header chunk; after 8 bytes of length and type,
  // the pixel data fills bytes 41 to 54. Byte 45 lies within it, and so does the cut at 50 below.
  badChecksum[45] ^= 0x55;  // a byte of the pixel data, its checksum left as it was
  const std::pair<const char*, std::string> files[] = {
      {"empty", empty},
      {"badChecksum", badChecksum},
      {"cut", kTinyPng.substr(0, 50)},
      {"noise", kTinyPng.substr(0, 33) + std::string(40, '\x7f')},
  };
  for (const auto& [name, bytes] : files) first.write(std::string("Game/png/") + name + ".png", bytes);
  const std::string printed = standardErrorOf(
      [&] {
        // Loading and decoding both have to happen inside the capture. A file may be refused at
        // load or only when its pixels are asked for, so either a null sprite or empty pixels will
        // do here.
        for (const auto& [name, bytes] : files) {
          auto sprite = resources().load<eng::Sprite>(std::string("Game/png/") + name);
          if (sprite) {
            EXPECT_TRUE(sprite->pixels().empty()) << name;
          }
        }
      },
      second.path() / "stderr");
  EXPECT_EQ(printed, "");
  EXPECT_TRUE(log.contains("sprite Game/png/empty: 0 x 0 pixels, no picture; refused", eng::LogLevel::Error));
  for (const char* name : {"badChecksum", "cut", "noise"}) {
    EXPECT_TRUE(log.contains("sprite Game/png/" + std::string(name) + ": not a picture (", eng::LogLevel::Error))
        << name;
  }
}

TEST_F(ResourcesTest, BundleEntriesUnpackNoFurtherThanTheirLimit) {
  const std::string zeros(2 << 20, '0');  // 2 MiB that pack into a few kilobytes
  // Each entry meets the limit differently. "bomb" states its true 2097152 bytes and is refused on
  // that; "lying" states 1000, passes that check and is stopped while unpacking; "claims" holds 5
  // bytes but states 0xfffffff0, which is 4294967280, and is refused without being unpacked.
  auto file = first.write("bundle.zip", zipOf({{"small.txt", std::string(64 << 10, '0')},
                                               {"bomb.txt", zeros},
                                               {"lying.txt", zeros},
                                               {"claims.txt", "hello"}},
                                              {{"lying.txt", 1000}, {"claims.txt", 0xfffffff0}}));
  // Separate from the world's service, so the fixture's roots play no part; its errors still reach
  // the fixture's log.
  eng::Resources bundle;
  bundle.setSource(eng::openZipSource(file));
  auto small = bundle.load<eng::TextAsset>("small");
  ASSERT_TRUE(small) << "below a mebibyte, any ratio";
  EXPECT_EQ(small->text().size(), 64u << 10);
  for (const char* entry : {"bomb", "lying", "claims"}) {
    EXPECT_EQ(bundle.load<eng::TextAsset>(entry), nullptr) << entry;
  }
  const std::string limit = " bytes an entry of ";
  EXPECT_TRUE(log.contains("bomb.txt claims 2097152 bytes, more than the 1048576" + limit, eng::LogLevel::Error));
  EXPECT_TRUE(log.contains("claims.txt claims 4294967280 bytes, more than the 1048576" + limit, eng::LogLevel::Error));
  EXPECT_TRUE(log.contains("lying.txt unpacks to more than the 1048576" + limit, eng::LogLevel::Error));
}

TEST_F(ResourcesTest, LoadsAFolderAndLoadsLater) {
  first.write("Game/lang/b.txt", "B");
  second.write("Game/lang/a.txt", "A");
  first.write("Game/lang/skip.png", "x");
  // The folder is gathered over both roots and ordered by name, not by root: "a" of the second
  // comes before "b" of the first. The .png is left out, as it is no text.
  auto all = resources().loadAll<eng::TextAsset>("Game/lang");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->text(), "A");
  EXPECT_EQ(all[1]->text(), "B");

  auto request = resources().loadAsync("Game/lang/a", typeid(eng::TextAsset));
  auto missing = resources().loadAsync("Game/lang/zzz", typeid(eng::TextAsset));
  EXPECT_FALSE(request->isDone());
  // A request is completed by a step of the world, not by the call itself. One for a missing asset
  // is completed too, with a null asset, so that whoever waits for it does not wait for ever.
  world.step(0.1f);
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(std::dynamic_pointer_cast<eng::TextAsset>(request->asset())->text(), "A");
  EXPECT_TRUE(missing->isDone());
  EXPECT_EQ(missing->asset(), nullptr);
}

TEST_F(ResourcesTest, ScenesComeFromTemplatesAndSayWhyTheyCannot) {
  first.write("Game/scenes/Home.json", R"({"name": "Home", "children": [{"name": "Canvas"}, {"name": "Camera"}]})");
  first.write("Game/scenes/readme.txt", "not a scene");
  // This template gives its root no name, so the reason expected below calls it "Node" in the path
  // Node/Canvas.
  second.write("Sdk/scenes/Try.json", R"({"children": [{"name": "Canvas", "components": [{"$type": "Nowhere"}]}]})");
  first.write("Game/scenes/Try.json", R"({"name": "Try"})");
  // The order of the folders decides which "Try" counts. Sdk/scenes comes first, so its broken
  // scene hides the sound one in Game/scenes, and there is no falling back.
  world.scenes().addSource(eng::sceneTemplates(resources(), {"Sdk/scenes", "Game/scenes"}));
  EXPECT_THAT(world.scenes().sceneNames(), ElementsAre("Home", "Try"));

  const std::string why = "template Sdk/scenes/Try: Node/Canvas: unknown component 'Nowhere'";
  auto tried = world.scenes().check("Try");
  EXPECT_EQ(tried.status, eng::SceneOutcome::Status::Broken) << "the first folder's broken scene is the scene";
  EXPECT_EQ(tried.reason, why);
  EXPECT_EQ(world.scenes().check("Away").status, eng::SceneOutcome::Status::NotFound);
  world.scenes().loadScene("Try");
  world.step(0.1f);
  EXPECT_TRUE(log.contains("scene 'Try' could not be loaded: " + why, eng::LogLevel::Error));
  // A scene that cannot be built leaves the active one in place.
  EXPECT_EQ(world.scenes().activeScene().name(), "Untitled");

  world.scenes().loadScene("Home");
  world.step(0.1f);
  EXPECT_EQ(world.scenes().activeScene().name(), "Home");
  // The template's own root does not become a node of the scene: it names the scene, and its two
  // children become the root nodes.
  ASSERT_EQ(world.scenes().activeScene().rootNodes().size(), 2u);
  EXPECT_TRUE(world.find("Canvas")->activeInHierarchy());
}

TEST_F(ResourcesTest, AWideSceneMovesItsNodesInOnePass) {
  // Taken one at a time from the front of the copy's children, this would take minutes.
  constexpr int kNodes = 99999;  // and the template's root: its whole node budget
  std::string json = R"({"children": [)";
  // Names run from n0 to n99998 in file order, so the first and the last root show below that the
  // move kept the order.
  for (int i = 0; i < kNodes; ++i) json += (i ? ",{\"name\": \"n" : "{\"name\": \"n") + std::to_string(i) + "\"}";
  first.write("Game/scenes/Wide.json", json + "]}");
  eng::Scene scene("Wide");  // filled as the scene manager fills a scene it loads
  ASSERT_EQ(eng::sceneTemplates(resources(), {"Game/scenes"})->fill(scene).status, eng::SceneOutcome::Status::Made);
  const auto roots = scene.rootNodes();
  ASSERT_EQ(roots.size(), static_cast<size_t>(kNodes));
  EXPECT_EQ(roots.front()->name(), "n0");
  EXPECT_EQ(roots.back()->name(), "n" + std::to_string(kNodes - 1));
}

TEST_F(ResourcesTest, ReadsAZipArchiveInPlace) {
  auto file = first.path() / "bundle.zip";
  int error = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  const std::pair<const char*, std::string> entries[] = {
      {"lang/b.txt", "B"}, {"lang/a.txt", "A"}, {"lang/deeper/c.txt", "C"}, {"panel.json", R"({"name": "panel"})"}};
  for (const auto& [name, contents] : entries) {
    // The buffer is borrowed and not copied, so `entries` has to outlive zip_close, which is when
    // its contents are read.
    ASSERT_GE(zip_file_add(archive, name, zip_source_buffer(archive, contents.data(), contents.size(), 0), 0), 0);
  }
  ASSERT_EQ(zip_close(archive), 0);

  eng::Resources bundle;
  bundle.setSource(eng::openZipSource(file));
  auto all = bundle.loadAll<eng::TextAsset>("lang");
  ASSERT_EQ(all.size(), 2u) << "only the folder's own files";
  EXPECT_EQ(all[0]->text(), "A");
  EXPECT_EQ(all[1]->text(), "B");
  ASSERT_TRUE(bundle.load<eng::Template>("panel"));
  EXPECT_EQ(bundle.load<eng::Template>("panel")->instantiate()->name(), "panel");
  EXPECT_EQ(bundle.load<eng::TextAsset>("missing"), nullptr);
  EXPECT_EQ(eng::openZipSource(first.path() / "no-such.zip"), nullptr);
  // A null source is accepted and leaves the Resources empty. "lang/a" was loaded from the archive
  // above, so the null it gives now also shows that assets of the earlier source are no longer
  // handed out.
  bundle.setSource(eng::openZipSource(first.path() / "no-such.zip"));
  EXPECT_EQ(bundle.load<eng::TextAsset>("lang/a"), nullptr) << "an archive that is not there holds nothing";
  EXPECT_TRUE(bundle.list("lang", typeid(eng::TextAsset)).empty());
}

}  // namespace
