/*
 * Fills two static lists, the tile pictures and the gift awards, and puts the pictures on images
 * by tile code. The first instance to start loads both lists, moves its node to the root and
 * starts the lucky-box timer. setLinkImage() uses the code as a plain index into albumCache, so
 * preloadAlbum() has to run before it, and initAlbum() changes which picture a code stands for.
 * setGreyLinkImage() builds on setLinkImage(), then swaps or fades the result.
 */
#include "game/meta/G1_Pondro_AlbumMgr.h"

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <utility>

#include "engine/assets/JsonReader.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Statics.h"
#include "engine/ui/Image.h"
#include "game/board/G1_Pondro_LevelMgr.h"
#include "game/level/G1_Pondro_Global.h"
#include "sdk/framework/TesmerSDKTimer.h"
#include "sdk/framework/TesmerSDK_ResMgr.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kGreyFolder = "grey/";
constexpr int32_t kTilesOfAPicture = 4;
// A picture not met yet, where it has no greyed copy.
constexpr eng::Color kFadedPicture{1, 1, 1, 0.35f};

// The instance that ticks; the only one that ever starts its work in a world.
eng::Weak<G1_Pondro_AlbumMgr> ticking;
// The codes already reported as having no picture.
std::set<int> codesWithoutPicture;

void restoreFirstValues() {
  G1_Pondro_AlbumMgr::giftAwardConfig.clear();
  G1_Pondro_AlbumMgr::albumCache.clear();
  ticking.reset();
  codesWithoutPicture.clear();
}

const bool resetsRegistered = (eng::Statics::onReset(restoreFirstValues), true);

std::shared_ptr<eng::Sprite> loadPicture(const std::string& path) {
  return TesmerSDK_ResMgr::GetInstance()->LoadByPath<eng::Sprite>(path);
}

// An award record from its JSON object: members left out count 0; members that are no whole
// number of 32 bits count 0 too, logged.
G1_Pondro_AlbumMgr::GiftAwardItem awardOf(const Json& entry, const std::string& where) {
  G1_Pondro_AlbumMgr::GiftAwardItem award;
  for (auto [name, field] : {std::pair{"id", &award.id}, std::pair{"coin", &award.coin}, std::pair{"hint", &award.hint},
                             std::pair{"bomb", &award.bomb}, std::pair{"upset", &award.upset}}) {
    auto member = entry.find(name);
    if (member == entry.end()) continue;
    // The range is checked before get(), which would convert a larger number without complaint:
    // 3000000000 is refused and the field keeps its 0.
    if (member->is_number_integer() && *member >= INT32_MIN && *member <= INT32_MAX) {
      *field = member->get<int32_t>();
    } else {
      eng::Log::warning("G1_Pondro_AlbumMgr: " + where + " gives \"" + name + "\" as " + member->dump() +
                        ", no whole number; it counts 0");
    }
  }
  return award;
}

}  // namespace

std::vector<G1_Pondro_AlbumMgr::GiftAwardItem> G1_Pondro_AlbumMgr::giftAwardConfig;
std::vector<std::shared_ptr<eng::Sprite>> G1_Pondro_AlbumMgr::albumCache;

void G1_Pondro_AlbumMgr::bind(eng::Fields& fields) { fields.asset("giftAwardTxt", giftAwardTxt); }

void G1_Pondro_AlbumMgr::start() {
  // The handle is weak: if the running instance has been destroyed it reads as empty, and the next
  // one to start takes over. Leaving here also spares the shared lists, which the two load calls
  // below would rebuild.
  if (ticking && ticking.get() != this) {
    eng::Log::debug("G1_Pondro_AlbumMgr: one runs already (" + ticking->node()->path() + "); the one on " +
                    node()->path() + " removes itself");
    destroy();
    return;
  }
  ticking = this;
  loadGiftAwards();
  preloadAlbum();
  eng::Node* holder = node();
  holder->setName("G1_Pondro_AlbumMgr");
  if (holder->parent()) holder->setParent(nullptr);  // only a root node outlives its scene
  holder->dontDestroyOnLoad();
  TesmerSDKTimer::Forever([] { G1_Pondro_Global::getLuckyBox(1, false); }, 1, 1, 0, holder);
}

void G1_Pondro_AlbumMgr::loadGiftAwards() {
  giftAwardConfig.clear();
  if (!giftAwardTxt) {
    eng::Log::error("G1_Pondro_AlbumMgr: no award list (giftAwardTxt); the gift box has nothing to give");
    return;
  }
  const std::string& path = giftAwardTxt->path();
  std::string why = "not an array";
  std::optional<Json> parsed = eng::tryReadJson(giftAwardTxt->text(), eng::kMaxAssetJsonBytes, &why);
  if (!parsed || !parsed->is_array()) {
    eng::Log::error("G1_Pondro_AlbumMgr: the award list " + path + " is not a JSON array (" + why + ")");
    return;
  }
  const Json& list = *parsed;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string where = path + " [" + std::to_string(i) + "]";
    // A skipped entry leaves no gap, so positions can differ from the file: of [record, 5, record]
    // the third becomes giftAwardConfig[1].
    if (list[i].is_object()) {
      giftAwardConfig.push_back(awardOf(list[i], where));
    } else {
      eng::Log::warning("G1_Pondro_AlbumMgr: " + where + " is no award record; left out");
    }
  }
  if (giftAwardConfig.empty()) eng::Log::error("G1_Pondro_AlbumMgr: the award list " + path + " holds no award");
}

void G1_Pondro_AlbumMgr::preloadAlbum() {
  albumCache.clear();
  for (int n = 1; n <= kTilePictureCount; ++n) {
    // A picture that cannot be loaded takes no slot and the later ones move up: without number 7,
    // index 6 holds picture 8.
    if (auto picture = loadPicture(kTilePictures + std::to_string(n))) albumCache.push_back(std::move(picture));
  }
  eng::Log::debug("G1_Pondro_AlbumMgr: " + std::to_string(albumCache.size()) + " tile pictures");
}

void G1_Pondro_AlbumMgr::setLinkImage(eng::Image* img, int id) {
  if (!img || id == -1) return;
  // The lower bound is tested before the cast, since a negative id would turn into a huge size_t.
  // Codes below -1 fall through to the "?" picture.
  if (id >= 0 && static_cast<size_t>(id) < albumCache.size()) {
    img->setSprite(albumCache[static_cast<size_t>(id)]);
    return;
  }
  if (codesWithoutPicture.insert(id).second) {
    eng::Log::warning("G1_Pondro_AlbumMgr: the tile code " + std::to_string(id) + " has no picture (" +
                      std::to_string(albumCache.size()) + " loaded); it shows \"?\"");
  }
  if (auto unknown = loadPicture(kUnknownTilePicture)) img->setSprite(std::move(unknown));
}

void G1_Pondro_AlbumMgr::setGreyLinkImage(eng::Image* img, int id) {
  // Runs first so that the image already shows the colour picture, which the fade below needs, or
  // the "?" for a code out of range, which gets no grey treatment.
  setLinkImage(img, id);
  if (!img || id < 0 || static_cast<size_t>(id) >= albumCache.size()) return;
  const std::string& colour = albumCache[static_cast<size_t>(id)]->path();
  const std::string folder = kTilePictures;
  // Built from the sprite's own path instead of the code, so it still fits after initAlbum() has
  // shuffled the cache: "G1_Pondro/res/link/7" becomes "G1_Pondro/res/link/grey/7".
  std::shared_ptr<eng::Sprite> grey =
      colour.starts_with(folder) ? loadPicture(folder + kGreyFolder + colour.substr(folder.size())) : nullptr;
  if (grey) {
    img->setSprite(std::move(grey));
  } else {
    img->setColor(kFadedPicture);
  }
}

// Worked out from a default-constructed level: n = 8 and m = 12 would give 96 / 4 = 24. A
// remainder is dropped.
int32_t G1_Pondro_AlbumMgr::albumSize() {
  const G1_Pondro_LevelMgr::levelConfig level;
  return level.n * level.m / kTilesOfAPicture;
}

// Shuffles in place from the back: with 3 pictures, slot 2 swaps with one of slots 0 to 2, then
// slot 1 with slot 0 or itself. This needs a draw that leaves out its upper bound i.
void G1_Pondro_AlbumMgr::initAlbum() {
  for (size_t i = albumCache.size(); i > 1; --i) {
    size_t j = static_cast<size_t>(eng::Random::range(0, static_cast<int>(i)));
    std::swap(albumCache[i - 1], albumCache[j]);
  }
}
