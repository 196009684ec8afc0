/*
 * Works on award records through one table, kKinds, that ties each kind's name to its field in the
 * record and its place among the icons. Lookups by name go through kindOf(), while entries() and
 * times() walk the whole table, so its order is the display order. Amounts are not checked when a
 * record is built; entries() leaves out those not above 0, and credit() turns negative ones into 0
 * before they reach the player's stores.
 */
#include "game/meta/G1_Pondro_Award.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <limits>

#include "engine/assets/Sprite.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/meta/G1_Pondro_CoinMgr.h"

namespace {

using GiftAwardItem = G1_Pondro_Award::GiftAwardItem;

// `amount` is a pointer to a member, so `award.*kind.amount` reads or writes the right field of
// any record without a branch per kind.
struct Kind {
  const char* key;
  int32_t GiftAwardItem::*amount;
  int icon;
};

// In the order the entries are laid out.
constexpr std::array<Kind, 4> kKinds{{{"bomb", &GiftAwardItem::bomb, 3},
                                      {"coin", &GiftAwardItem::coin, 0},
                                      {"hint", &GiftAwardItem::hint, 1},
                                      {"upset", &GiftAwardItem::upset, 2}}};

const Kind* kindOf(std::string_view key) {
  // `key` is a string_view, so the comparison is by characters and not by pointer.
  auto kind = std::find_if(kKinds.begin(), kKinds.end(), [key](const Kind& k) { return k.key == key; });
  return kind == kKinds.end() ? nullptr : &*kind;
}

// The product is formed in 64 bits, where two 32-bit factors cannot overflow, and then clamped:
// 2,000,000,000 times 2 gives 2,147,483,647 instead of a negative number.
int32_t saturatingTimes(int32_t amount, int32_t by) {
  const int64_t product = int64_t(amount) * by;
  return static_cast<int32_t>(
      std::clamp<int64_t>(product, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// What is credited of an amount: nothing below 0.
int32_t creditable(const std::string& key, int32_t amount) {
  if (amount >= 0) return amount;
  eng::Log::warning("G1_Pondro_Award: an award of " + std::to_string(amount) + " " + key +
                    " takes nothing away; it credits 0");
  return 0;
}

}  // namespace

// The order here is coin, hint, bomb, upset, not that of kKinds. All four are plain int32_t, so
// swapped arguments compile without a complaint.
G1_Pondro_Award::GiftAwardItem G1_Pondro_Award::of(int32_t coin, int32_t hint, int32_t bomb, int32_t upset) {
  GiftAwardItem award;
  award.coin = coin;
  award.hint = hint;
  award.bomb = bomb;
  award.upset = upset;
  return award;
}

std::vector<G1_Pondro_Award::Entry> G1_Pondro_Award::entries(const GiftAwardItem& award) {
  std::vector<Entry> shown;
  for (const Kind& kind : kKinds) {
    // Skipping empty kinds also closes the row: 100 coins and 2 hints give two entries, coin and
    // then hint, with icons 0 and 1.
    if (award.*kind.amount > 0) shown.push_back({kind.key, award.*kind.amount, kind.icon});
  }
  return shown;
}

int G1_Pondro_Award::iconOf(std::string_view key) {
  const Kind* kind = kindOf(key);
  return kind ? kind->icon : -1;
}

int32_t G1_Pondro_Award::amountOf(const GiftAwardItem& award, std::string_view key) {
  // The 0 for an unknown name cannot be told from a real amount of 0; iconOf() can tell them apart
  // by its −1.
  const Kind* kind = kindOf(key);
  return kind ? award.*kind->amount : 0;
}

G1_Pondro_Award::GiftAwardItem G1_Pondro_Award::times(GiftAwardItem award, int32_t by) {
  for (const Kind& kind : kKinds) award.*kind.amount = saturatingTimes(award.*kind.amount, by);
  return award;
}

std::optional<G1_Pondro_Award::GiftAwardItem> G1_Pondro_Award::ofProp(std::string_view key, int32_t amount) {
  const Kind* kind = kindOf(key);
  // "coin" is in the table but is no prop, so it has to be turned away by name.
  if (!kind || key == "coin") return std::nullopt;
  GiftAwardItem award;
  award.*kind->amount = amount;
  return award;
}

void G1_Pondro_Award::credit(const GiftAwardItem& award) {
  for (const char* prop : {"bomb", "hint", "upset"}) {
    const int32_t amount = creditable(prop, amountOf(award, prop));
    // Despite its name, the call adds `amount` to the prop's store. A prop of 0 is passed over,
    // unlike the coins below.
    if (amount > 0) G1_Pondro_Global::getPropNumByKey(prop, amount);
  }
  G1_Pondro_CoinMgr::add(creditable("coin", award.coin));
}

std::string G1_Pondro_Award::amountText(int32_t amount) { return "x" + std::to_string(amount); }

eng::Node* G1_Pondro_Award::showEntry(const eng::Template& item, const std::vector<std::shared_ptr<eng::Sprite>>& icons,
                                      const Entry& entry, eng::Node* parent) {
  eng::Node* shown = item.instantiate(parent);
  // The name is more than a label: a panel can read the kind back from it, as the roll to a
  // doubled amount does.
  shown->setName(entry.key);
  // An icon of −1 turns into a huge size_t and fails the same test as a place past the end. In
  // both cases the entry keeps the template's own picture.
  if (auto* image = shown->getComponent<eng::Image>(); image && static_cast<size_t>(entry.icon) < icons.size()) {
    image->setSprite(icons[static_cast<size_t>(entry.icon)]);
  }
  if (auto* text = shown->getComponentInChildren<eng::Text>(true)) text->setText(amountText(entry.amount));
  return shown;
}

std::string G1_Pondro_Award::toJson(const GiftAwardItem& award) {
  // ordered_json keeps the members as written here; the plain json type would sort them by name
  // and put "bomb" first.
  nlohmann::ordered_json record{
      {"id", award.id}, {"coin", award.coin}, {"hint", award.hint}, {"bomb", award.bomb}, {"upset", award.upset}};
  return record.dump();
}
