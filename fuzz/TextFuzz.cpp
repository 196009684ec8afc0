// The layout of a label on any text: the first four bytes choose the font size, the rect's width,
// the wrap mode and best fit; the rest is the text (any bytes, so broken UTF-8 too). The lines
// stay within what one label shows, a wrapped line of more than one character within the width,
// and a layout asked again without a change is the same one, not made again.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/assets/Font.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Utf8.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace {

eng::World& world() {
  static eng::World* made = new eng::World;  // lives as long as the process, as the player's does
  return *made;
}

void require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kChoices = 4;
  if (size < kChoices) return 0;
  eng::World& current = world();
  eng::LogCapture quiet;
  eng::Node* canvas = current.createNode("Canvas");
  canvas->addComponent<eng::Canvas>();
  eng::Node* node = current.createNode("label", canvas);
  const float width = static_cast<float>(data[1]) * 4;  // 0 to 1020
  node->rect().sizeDelta = {width, 400};
  auto& label = node->addComponent<eng::Text>();
  label.setFontSize(1 + data[0] % 64);
  label.setHorizontalOverflow(data[2] % 2 ? eng::HorizontalWrap::Overflow : eng::HorizontalWrap::Wrap);
  label.setVerticalOverflow(data[2] / 2 % 2 ? eng::VerticalWrap::Overflow : eng::VerticalWrap::Truncate);
  label.setBestFit(data[3] % 2 == 1);
  label.setMinFontSize(1 + data[3] / 2 % 32);
  label.setText(std::string(reinterpret_cast<const char*>(data) + kChoices, size - kChoices));

  const auto& lines = label.layoutLines();
  const size_t wraps = label.wrapCount();
  require(lines.size() <= eng::Text::kMaxShownLines);
  size_t characters = 0;
  const std::string_view ellipsis = eng::Text::kEllipsis;
  auto font = eng::Font::ui();
  for (const auto& line : lines) {
    const size_t count = eng::splitUtf8(line.text).size();
    characters += count;
    const bool cut = std::string_view(line.text).ends_with(ellipsis);
    if (font && label.horizontalOverflow() == eng::HorizontalWrap::Wrap && count > 1 && !cut) {
      require(static_cast<float>(font->textWidth(line.text, label.effectiveFontSize())) <= width + 1);
    }
  }
  require(characters <= eng::Text::kMaxShownCharacters + 1);
  label.preferredWidth();
  label.preferredHeight();
  label.firstLine();
  require(label.layoutLines().size() == lines.size());
  require(label.wrapCount() == wraps);
  node->destroy();
  canvas->destroy();
  current.step(0);  // the destroyed nodes go
  return 0;
}
