/*
 * Checks how assets are loaded by name out of zip archives in the streaming-assets folder, and
 * what the loader remembers between loads. The tests write real archives into a temporary tree,
 * then delete or rewrite them between two loads: the answer tells whether it came from the cache
 * or from the disk. Synchronous loads answer before they return, so loadText can hand back the
 * text; asynchronous ones need frames stepped first. Failed bundles are counted by their log line,
 * which adds up over the whole test.
 */
#include <gmock/gmock.h>
#include <zip.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/JsonReader.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "sdk/framework/TesmerSDK_ABLoadMgr.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace {

using ::testing::ElementsAre;
using Entries = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kFailed = "Failed to load AssetBundle!";

class ABLoadMgrTest : public WorldTest {
 protected:
  // The temporary tree is the only root, so the streaming-assets folder is always the one inside
  // it.
  void SetUp() override { world.service<eng::Resources>().setRoots({tree.path()}); }

  TesmerSDK_ABLoadMgr& ab() { return *TesmerSDK_ABLoadMgr::GetInstance(); }
  std::filesystem::path bundleFile(const std::string& name) const { return tree.path() / "streaming_assets" / name; }

  // Writing a name again replaces the whole archive: ZIP_TRUNCATE drops the old entries, so
  // nothing of an earlier version can be found in the new one.
  void writeBundle(const std::string& name, const Entries& entries) const {
    auto file = bundleFile(name);
    // libzip does not make missing folders, and bundle names may contain some.
    std::filesystem::create_directories(file.parent_path());
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [entry, contents] : entries) {
      // The last argument 0 means that libzip neither copies nor frees the text. It reads the
      // buffer only in zip_close, so `entries` has to live until then, which it does as the
      // caller's argument.
      zip_source_t* source = zip_source_buffer(archive, contents.data(), contents.size(), 0);
      ASSERT_GE(zip_file_add(archive, entry.c_str(), source, ZIP_FL_OVERWRITE), 0);
    }
    // Nothing is on disk before this call succeeds.
    ASSERT_EQ(zip_close(archive), 0);
  }

  // The text loaded synchronously from a bundle, "(none)" when nothing came.
  std::string loadText(const std::string& resName, const std::string& bundle, bool shouldRelease = false) {
    // Tells a callback that never ran, "(no call)", from one that was given a null asset,
    // "(none)". Capturing `got` by reference works because Load calls back before it returns.
    std::string got = "(no call)";
    ab().Load<eng::TextAsset>(
        resName, bundle, [&](auto asset) { got = asset ? asset->text() : "(none)"; }, shouldRelease);
    return got;
  }

  int failures() const {
    int count = 0;
    // Matches the whole line, so other warnings about the same bundle are not counted.
    for (const auto& line : log.lines()) count += line.text == kFailed ? 1 : 0;
    return count;
  }

  TempDir tree;
};

TEST_F(ABLoadMgrTest, LoadsTheResourceTreesKindsOfAssetFromAZipArchive) {
  writeBundle("ui", {{"text/hello.txt", "hello"},
                     {"prefab/panel.json", R"({"name": "panel", "children": [{"template": "prefab/button"}]})"},
                     {"prefab/button.json", R"({"name": "button"})"}});
  EXPECT_EQ(ab().StreamingAssetsPath(), tree.path() / "streaming_assets");
  EXPECT_EQ(loadText("text/hello", "ui"), "hello");
  // A missing asset in a readable bundle gives null but no failure line; that line is for bundles
  // alone.
  EXPECT_EQ(loadText("text/missing", "ui"), "(none)");
  EXPECT_EQ(failures(), 0);

  std::shared_ptr<eng::Template> panel;
  ab().Load<eng::Template>("prefab/panel", "ui", [&](auto asset) { panel = asset; });
  ASSERT_TRUE(panel);
  eng::Node* node = panel->instantiate(nullptr);
  EXPECT_EQ(node->name(), "panel");
  EXPECT_NE(node->find("button"), nullptr) << "templates nest templates of their bundle";
}

TEST_F(ABLoadMgrTest, ACachedBundleIsReadOnceAndAReleaseForgetsIt) {
  writeBundle("ui", {{"a.txt", "A"}, {"b.txt", "B"}});
  EXPECT_EQ(loadText("a", "ui"), "A");
  // With the file gone, "B" can only come from the bundle read for "A", though "b" itself was not
  // asked for before.
  std::filesystem::remove(bundleFile("ui"));
  EXPECT_EQ(loadText("b", "ui"), "B") << "from the cache; the file is not read again";

  std::shared_ptr<eng::TextAsset> kept;
  // The file is still missing here, so this load is served from the cache as well; the release
  // comes after the asset has been handed over.
  ab().Load<eng::TextAsset>(
      "a", "ui", [&](auto asset) { kept = asset; }, true);
  writeBundle("ui", {{"a.txt", "A2"}});
  EXPECT_EQ(loadText("a", "ui"), "A2") << "released: the next load reads the file again";
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->text(), "A") << "assets taken before the release stay";

  writeBundle("other", {{"a.txt", "other A"}});
  // Releases on the very first load. The file is then removed, so the failure that follows shows
  // that no cached copy was left.
  EXPECT_EQ(loadText("a", "other", true), "other A");
  std::filesystem::remove(bundleFile("other"));
  EXPECT_EQ(loadText("a", "other"), "(none)") << "a releasing load leaves nothing in the cache";
  EXPECT_EQ(failures(), 1);
}

TEST_F(ABLoadMgrTest, AnUnreadableBundleIsRememberedBySynchronousLoadsOnly) {
  EXPECT_EQ(loadText("a", "late"), "(none)");
  writeBundle("late", {{"a.txt", "A"}});
  // The file is readable by now. The remembered miss answers instead, and logs a failure again.
  EXPECT_EQ(loadText("a", "late"), "(none)") << "the empty entry answers without the file system";
  int called = 0;
  // Unlike Load, which answers a failure with null, LoadAB does not call back at all. With the two
  // loads above this makes three failure lines.
  ab().LoadAB("late", [&] { ++called; });
  EXPECT_EQ(called, 0);
  EXPECT_EQ(failures(), 3);

  ab().LoadABAsyn("async", [&] { ++called; });
  stepFrames(2);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(failures(), 4);
  writeBundle("async", {{"a.txt", "async A"}});
  // Reads the file that was written after the asynchronous miss. Had that miss been remembered, as
  // a synchronous one is, this would fail.
  ab().LoadAB("async", [&] { ++called; });
  EXPECT_EQ(called, 1) << "the asynchronous miss left no entry";
  std::filesystem::remove(bundleFile("async"));
  EXPECT_EQ(loadText("a", "async"), "async A") << "LoadAB put the bundle into the cache";
}

TEST_F(ABLoadMgrTest, AsyncLoadsDeliverInLaterFramesOrNotAtAll) {
  writeBundle("ui", {{"a.txt", "A"}});
  std::vector<std::string> got;
  auto collect = [&](std::shared_ptr<eng::TextAsset> asset) { got.push_back(asset ? asset->text() : "(none)"); };
  ab().LoadAsyn<eng::TextAsset>("a", "ui", collect);
  // Releases the bundle while other requests for it are still waiting; they must get their answers
  // all the same.
  ab().LoadAsyn<eng::TextAsset>("zzz", "ui", collect, true);
  ab().LoadAsyn<eng::TextAsset>("a", "missing", collect);
  int bundleReady = 0;
  ab().LoadABAsyn("ui", [&] { ++bundleReady; });
  EXPECT_TRUE(got.empty());
  stepFrames(3);
  // An asset missing from a good bundle is delivered as null, while a missing bundle delivers
  // nothing, so three requests give two answers, in the order they were asked.
  EXPECT_THAT(got, ElementsAre("A", "(none)"));
  EXPECT_EQ(bundleReady, 1);
  EXPECT_EQ(failures(), 1) << "the missing bundle: logged, no call";
}

// Runs `call` in its first update.
class InFirstUpdate : public eng::Component {
 public:
  explicit InFirstUpdate(std::function<void()> call) : call_(std::move(call)) {}

 protected:
  void update(float) override {
    // The function is moved out before it runs, so later updates find the member empty, and it
    // stays alive in the local variable whatever it does to its node.
    if (auto call = std::exchange(call_, nullptr)) call();
  }

 private:
  std::function<void()> call_;
};

TEST_F(ABLoadMgrTest, AsyncLoadsForAnObjectThatIsGoneDeliverNothing) {
  writeBundle("ui", {{"a.txt", "A"}});
  int calls = 0;
  // A panel that asks for its loads and closes in the same frame: it is gone before they come.
  eng::Node* panel = world.createNode("panel");
  // The panel is passed as the owner of both loads. Without that tie both callbacks would still
  // run and, in a real panel, would touch an object that is gone.
  panel->addComponent<InFirstUpdate>([&] {
    ab().LoadAsyn<eng::TextAsset>(
        "a", "ui", [&](auto) { ++calls; }, false, panel);
    ab().LoadABAsyn(
        "ui", [&] { ++calls; }, panel);
    panel->destroy();
  });
  stepFrames(3);
  EXPECT_EQ(calls, 0);
}

TEST_F(ABLoadMgrTest, ABadArchiveIsRefused) {
  tree.write("streaming_assets/broken", "not a zip archive");
  EXPECT_EQ(loadText("a", "broken"), "(none)");
  // The warning names the file, which the general failure line does not.
  EXPECT_TRUE(log.contains("streaming_assets/broken", eng::LogLevel::Warning));
  EXPECT_EQ(failures(), 1);
}

TEST_F(ABLoadMgrTest, ABundleNameStaysInsideTheStreamingAssetsFolder) {
  writeBundle("ui", {{"a.txt", "inside"}});
  std::filesystem::create_directories(tree.path() / "outside");
  // A valid archive, so a refusal can only be due to its place and not to its contents.
  std::filesystem::copy_file(bundleFile("ui"), tree.path() / "outside" / "ui");
  // One name climbs out with "..", the other is absolute; joining an absolute path to a folder in
  // std::filesystem drops the folder.
  for (const std::string& name : std::vector<std::string>{"../outside/ui", (tree.path() / "outside" / "ui").string()}) {
    EXPECT_EQ(loadText("a", name), "(none)") << name;
    EXPECT_TRUE(log.contains("the bundle name '" + eng::clipped(name) + "' leads out of the streaming-assets folder",
                             eng::LogLevel::Error));
  }
  EXPECT_EQ(failures(), 2);
  EXPECT_EQ(loadText("a", "ui"), "inside");
}

TEST_F(ABLoadMgrTest, EntriesAreReadInPlaceWithoutTouchingTheFileSystem) {
  // Unpacked to disk, the first entry would land beside the streaming-assets folder and the second
  // under /etc. The ordinary entry next to them must still load.
  writeBundle("sly", {{"../escaped.txt", "out"}, {"/etc/pondro-escaped.txt", "out"}, {"in.txt", "in"}});
  EXPECT_EQ(loadText("in", "sly"), "in");
  EXPECT_FALSE(std::filesystem::exists(tree.path() / "escaped.txt"));
  EXPECT_FALSE(std::filesystem::exists("/etc/pondro-escaped.txt"));
}

}  // namespace
