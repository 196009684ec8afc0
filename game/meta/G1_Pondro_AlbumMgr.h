#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace eng {
class Image;
class Sprite;
class TextAsset;
}  // namespace eng

// The album of tile pictures, the gift-box award list and the clock of the lucky box, for the
// whole run. The first instance to start keeps its node across scene loads and ticks the
// lucky-box countdown once a second; any later one removes itself at its start, so the
// countdown never runs twice.
class G1_Pondro_AlbumMgr : public eng::Component {
 public:
  // One award of every kind of reward, and an entry of the gift-box award list.
  struct GiftAwardItem {
    int32_t id = 0;  // the entry's number in the award list
    int32_t coin = 0;
    int32_t hint = 0;
    int32_t bomb = 0;
    int32_t upset = 0;
    friend bool operator==(const GiftAwardItem&, const GiftAwardItem&) = default;
  };

  // The picture of tile code N is the N+1-th of these, in this folder, numbered from 1.
  static constexpr const char* kTilePictures = "G1_Pondro/res/link/";
  static constexpr int kTilePictureCount = 44;
  // What a code without a picture shows.
  static constexpr const char* kUnknownTilePicture = "G1_Pondro/res/link/unknown";

  std::shared_ptr<eng::TextAsset> giftAwardTxt;  // the award list, a JSON array of award records
  static std::vector<GiftAwardItem> giftAwardConfig;
  static std::vector<std::shared_ptr<eng::Sprite>> albumCache;

  // Loads the tile pictures that there are, in the order of their numbers.
  static void preloadAlbum();
  // Shows the picture of tile code `id` on `img`. A cleared cell's code (−1) leaves the image as
  // it is; a code without a picture shows the "?" tile.
  static void setLinkImage(eng::Image* img, int id);
  // Shows picture `id` as the album shows one not met yet: its greyed copy, kept under the same
  // number in the folder "grey" beside the pictures; the picture itself faded where there is none.
  static void setGreyLinkImage(eng::Image* img, int id);
  // The pictures a level deals, codes 1 … albumSize(): what the album collects.
  static int32_t albumSize();
  // Puts the pictures in a random order, drawn from the game's random stream.
  static void initAlbum();

  void bind(eng::Fields& fields) override;

 protected:
  void start() override;

 private:
  void loadGiftAwards();
};
