// The resource tree's own templates and tables and the examples of its README, loaded as the
// player loads them: with every component class it knows and the art the build generates.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/PlayerTypes.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "support/WorldFixture.h"

namespace {

const std::filesystem::path kSourceAssets = SOURCE_ASSETS;

// Node templates live in the folders "prefab" and "scenes" of an owner's tree; every other
// .json file is a table of data.
bool isTemplateFolder(const std::filesystem::path& relative) {
  for (const auto& part : relative.parent_path()) {
    if (part == "prefab" || part == "scenes") return true;
  }
  return false;
}

// The resource paths of the tree's .json files of one kind ("G1_Pondro/prefab/other/closeButton"),
// sorted.
std::vector<std::string> jsonFilesOfTheTree(bool templates) {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kSourceAssets)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    auto relative = entry.path().lexically_relative(kSourceAssets);
    if (isTemplateFolder(relative) == templates) paths.push_back(relative.replace_extension().generic_string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The contents of every ```json block of a Markdown text.
std::vector<std::string> jsonBlocks(const std::string& markdown) {
  const std::string open = "```json\n";
  const std::string close = "\n```";
  std::vector<std::string> blocks;
  for (size_t start = markdown.find(open); start != std::string::npos; start = markdown.find(open, start)) {
    start += open.size();
    size_t end = markdown.find(close, start);
    if (end == std::string::npos) break;
    blocks.push_back(markdown.substr(start, end - start));
    start = end;
  }
  return blocks;
}

class AssetTreeTest : public WorldTest {
 protected:
  void SetUp() override {
    registerPlayerTypes();
    world.service<eng::Resources>().setRoots({kSourceAssets, GENERATED_ASSETS});
  }

  // Every line logged since the last call, as test failures naming `what`.
  void failOnLogLines(const std::string& what) {
    for (const auto& line : log.lines()) ADD_FAILURE() << what << ": " << line.text;
    log.clear();
  }
};

TEST_F(AssetTreeTest, EveryTemplateOfTheTreeLoadsCleanly) {
  auto paths = jsonFilesOfTheTree(true);
  ASSERT_FALSE(paths.empty()) << "no .json file found under " << kSourceAssets;
  for (const auto& path : paths) {
    auto loaded = world.service<eng::Resources>().tryLoad(path, typeid(eng::Template));
    EXPECT_TRUE(loaded.asset) << path << " does not load: " << loaded.problem;
    failOnLogLines(path);
  }
}

TEST_F(AssetTreeTest, EveryTableOfDataIsValidJson) {
  for (const auto& path : jsonFilesOfTheTree(false)) {
    auto text = world.service<eng::Resources>().load<eng::TextAsset>(path);
    ASSERT_TRUE(text) << path << " cannot be read";
    EXPECT_TRUE(nlohmann::json::accept(text->text())) << path << " is not valid JSON";
  }
}

TEST_F(AssetTreeTest, EveryExampleOfTheReadmeLoadsCleanly) {
  std::ifstream file(kSourceAssets / "README.md");
  ASSERT_TRUE(file) << "cannot read " << kSourceAssets / "README.md";
  std::stringstream markdown;
  markdown << file.rdbuf();
  auto examples = jsonBlocks(markdown.str());
  ASSERT_FALSE(examples.empty()) << "the README shows no ```json example";
  for (size_t i = 0; i < examples.size(); ++i) {
    const std::string name = "README example " + std::to_string(i + 1);
    try {
      EXPECT_TRUE(eng::Template::parse(name, examples[i], world.service<eng::Resources>())) << name;
    } catch (const eng::TemplateError& error) {
      ADD_FAILURE() << error.what();
    }
    failOnLogLines(name);
  }
}

}  // namespace
