#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/meta/G1_Pondro_AlbumMgr.h"

namespace eng {
class Node;
class Sprite;
class Template;
}  // namespace eng

// What every panel that shows or pays an award record does with it: its entries in the order
// they are shown, its amounts by kind, its multiples and the credit. Amounts stay within 32 bits:
// a multiple saturates instead of wrapping round.
class G1_Pondro_Award {
 public:
  using GiftAwardItem = G1_Pondro_AlbumMgr::GiftAwardItem;

  // One kind of an award, as a panel shows it: its amount and its place in a panel's icons
  // ("coin" 0, "hint" 1, "upset" 2, "bomb" 3).
  struct Entry {
    std::string key;  // "bomb", "coin", "hint" or "upset": the prop identifier, or "coin"
    int32_t amount = 0;
    int icon = 0;
    friend bool operator==(const Entry&, const Entry&) = default;
  };

  // A record of these amounts, with id 0.
  static GiftAwardItem of(int32_t coin, int32_t hint, int32_t bomb, int32_t upset);
  // The kinds with an amount above 0, in the order bomb, coin, hint, upset.
  static std::vector<Entry> entries(const GiftAwardItem& award);
  // The place of kind `key` in a panel's icons; −1 for a name that is no kind.
  static int iconOf(std::string_view key);
  // The amount of kind `key`; 0 for a name that is no kind.
  static int32_t amountOf(const GiftAwardItem& award, std::string_view key);
  // Every amount times `by`, kept within 32 bits; the id stays.
  static GiftAwardItem times(GiftAwardItem award, int32_t by);
  // One prop of kind `key` ("hint", "upset" or "bomb") `amount` times; none for another name.
  static std::optional<GiftAwardItem> ofProp(std::string_view key, int32_t amount);
  // Adds the props and the coins to the player's stores. The coins are added even when they are 0,
  // so that "updateCoin" is raised by every credit; an amount below 0 (an award list that says
  // so) takes nothing away, logged.
  static void credit(const GiftAwardItem& award);
  // How an amount reads beside its icon: "x100".
  static std::string amountText(int32_t amount);
  // One entry shown under `parent`: a copy of `item` (an image with a text child) named after the
  // kind, showing the kind's picture of `icons` and its amount.
  static eng::Node* showEntry(const eng::Template& item, const std::vector<std::shared_ptr<eng::Sprite>>& icons,
                              const Entry& entry, eng::Node* parent);
  // The record as JSON, its members in order: {"id":0,"coin":100,"hint":0,"bomb":0,"upset":0}.
  static std::string toJson(const GiftAwardItem& award);
};
