#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {
class Node;
class Object;
}  // namespace eng

// The game's static hub: its run-time state, the names of its persisted keys, the counters and
// records it keeps in the preference store, and the opener of its panels.
//
// Every value read back from the store is untrusted: the tracking inspector can rewrite any
// listed key with any text, and the store can be edited by hand. A reader that meets a value
// that does not parse, has the wrong kind or lies out of range logs it once and reads it as the
// key's default; it never touches another key.
class G1_Pondro_Global {
 public:
  // The keys of the game's persisted values. The ones this game reads and writes come first;
  // the rest name keys that no part of the game uses now.
  class localKey {
   public:
    static constexpr const char* LEVEL = "pondro_cur_level";
    static constexpr const char* LEVEL_MODE_PROP_NUM = "pondro_level_mode_prop_num";
    static constexpr const char* STAR = "pondro_star";
    static constexpr const char* ROOM_DRESS_UP_COIN = "pondro_dress_up_coin";
    static constexpr const char* COIN = "Key_Gold";
    static constexpr const char* SETTING_MUSIC = "Key_BgMusic";
    static constexpr const char* SETTING_EFFECT = "Key_Sound";
    static constexpr const char* SETTING_VIBRATION = "Key_Vibrate";

    static constexpr const char* Level = "level";
    static constexpr const char* POWER = "pondro_power";
    static constexpr const char* LEAVETIME = "pondro_leave_time";
    static constexpr const char* PICTURE_LOCK = "pondro_picture_unlock";
    static constexpr const char* BG_LOCK = "pondro_bg_unlock";
    static constexpr const char* CHOOSE_PICTURE = "choose_picture";
    static constexpr const char* CHOOSE_BG = "pondro_choose_bg";
    static constexpr const char* BG_CHOOSE_LINK = "bg_choose_link";
    static constexpr const char* SETTING_DARK = "pondro_setting_dark";
    static constexpr const char* GUIDE_ENTER = "pondro_guide_enter";
    static constexpr const char* GUIDE_BOMB = "pondro_guide_bomb";
    static constexpr const char* GUIDE_FROZEN = "pondro_guide_frozen";
    static constexpr const char* GUIDE_ADD_COIN = "pondro_guide_add_coin";
    static constexpr const char* GUIDE_ADD_TIME = "pondro_guide_add_time";
    static constexpr const char* GUIDE_FROZEN_TIME = "pondro_guide_frozen_time";
    static constexpr const char* GUIDE_SOIL = "pondro_guide_soil";
    static constexpr const char* ACHIEVE_GUIDE = "achieve_guide";
    static constexpr const char* PLAY_LEVEL = "pondro_play_level";
    static constexpr const char* WINNING = "pondro_winning";
    static constexpr const char* ACHIEVE_GET_LIST = "achieve_get_list";
    static constexpr const char* LIKELIST = "pondro_like_list";
    static constexpr const char* REGISTER_INFO = "register_info";
    static constexpr const char* BATTLE_PLAYER_RECORD = "battle_player_record";
    static constexpr const char* BATTLE_PROP_GUIDE = "battle_prop_guide";
    static constexpr const char* VIDEO_UNLOCK_TIMES = "pondro_video_unlock_times";
    static constexpr const char* PIC_IS_CHOOSE = "pondro_is_choose";
    static constexpr const char* OTHER_MODE_PROP = "pondro_other_mode_prop";
    static constexpr const char* OTHER_MODE_TODAY_TIMES = "pondro_other_mode_today_times";
    static constexpr const char* OTHER_MODE_TIMES_RECORD = "pondro_other_mode_times_record";
    static constexpr const char* BOOL_RECORD = "pondro_bool_record";
    static constexpr const char* NEW_PIC_UNLOCK = "pondro_new_pic_unlock";
    static constexpr const char* NEW_PIC_AND_BG_CHOOSE = "pondro_new_pic_and_bg_choose";
    static constexpr const char* ALBUM_UNLOCK = "pondro_album_unlock_id_list";
    static constexpr const char* ALBUM_CHOOSE_LIST = "pondro_album_choose_list";
    static constexpr const char* ALBUM_LOCK_VIDEO_TIMES = "pondro_album_lock_video_times";
    static constexpr const char* FAST_MODE_LEVEL = "pondro_cur_level_fast_mode";
  };

  // The keys of the records kept through the storage manager, unprefixed.
  static constexpr const char* GIFT_BOX_RECORD_KEY = "pondro_giftboxdata_record";
  static constexpr const char* LUCKY_BOX_RECORD_KEY = "pondro_luckyboxdata_record";
  static constexpr const char* SIGN_RECORD_KEY = "pondro_sign_record";
  static constexpr const char* TURNTABLE_FREE_DAY_KEY = "pondro_truentable_free_day";
  static constexpr const char* GAME_ARCHIVE_RECORD_KEY = "pondro_game_archive_record";
  static constexpr const char* LOCAL_VERSION_RECORD_KEY = "gmvtz_local_version_record";
  static constexpr const char* ALBUM_RECORD_KEY = "pondro_album_met_record";

  // The name the game gives the SDK, which puts it before the SDK's prefixed keys.
  static constexpr const char* GAME_NAME = "G1_Pondro";

  // Every key that the game and the SDK read from the preference store, as stored (prefixed
  // keys after GAME_NAME): what a check of the store, or a test of damaged values, goes over.
  static std::vector<std::string> storedKeys();

  // The highest picture code a board can be dealt.
  static constexpr int32_t kHighestTileCode = 100;

  // The seconds of running time between two claims of the lucky box.
  static constexpr int32_t kLuckyBoxSeconds = 600;

  // The gift-box meter, stored as the JSON object of its three members in this order.
  struct GiftBoxData {
    int32_t curStar = 0;      // stars collected towards the gift box
    int32_t configIndex = 0;  // the entry of the award list that the next box gives
    int32_t goalStar = 1500;  // stars that fill the meter
    friend bool operator==(const GiftBoxData&, const GiftBoxData&) = default;
  };

  // --- run-time state; World::reset() returns it to these first values
  static bool isPause;                              // the level clock stands still
  static eng::Rect screenRect;                      // the board scene's root canvas, set when a board starts
  static int32_t bannerH;                           // height kept free for the advertising banner
  static int32_t curLevelStar;                      // stars collected in the current level
  static std::vector<std::string> propKey;          // the props, in the order of their buttons
  static std::map<std::string, int32_t> propPrice;  // coins for one prop; filled by init()
  static int32_t GameVersion;                       // what checkGameVersion() stores

  // Called once by the loading screen: the prop prices.
  static void init();

  // --- counters and the prop inventory, in the envelope format {"v":5,"data":…}
  // The decimal counter under `key` (`def` when absent) plus `add`, written back as an envelope
  // in every case, also when `add` is 0.
  static int32_t addNumByKey(int32_t add, const std::string& key, int32_t def);
  // The level the player is on, from 1.
  static int32_t addLevel(int32_t add);
  static int32_t addStar(int32_t add);
  // The count of prop `key` (100 when the inventory does not list it; 0 for "next"); a non-zero
  // `add` changes it, never below 0, and stores the whole inventory.
  static int32_t getPropNumByKey(const std::string& key, int32_t add);

  // --- storage helpers
  // The member "data" of the envelope under `key`: with `format` its JSON text, otherwise its
  // plain value as text. Empty when the key is absent or holds no envelope. Enters `key` into
  // the storage's key index.
  static std::string getLinkLocal(const std::string& key, bool format);
  // Writes {"v":5,"data":val} straight to the preference store.
  static void setLinkLocal(const std::string& key, const std::string& val);
  // Text through the storage manager with the game-name prefix.
  static std::string getLocal(const std::string& key);
  static void setLocal(const std::string& key, const std::string& value);
  // Booleans through the storage manager; `fix` is the prefix flag, `val` the read's default.
  static bool GetBool(const std::string& key, bool val, bool fix);
  static void SetBool(const std::string& key, bool val, bool fix);
  // Text straight in the preference store, unprefixed. The read gives the empty text for an
  // absent key; `defaultVal` is not used.
  static std::string GetString(const std::string& key, const std::string& defaultVal);
  static void SetString(const std::string& key, const std::string& val);

  // --- records
  // The gift-box meter ((0, 0, 1500) when absent); a positive `add` adds stars and stores it.
  static GiftBoxData getGiftBoxData(int32_t add);
  // Stores the gift-box meter as its JSON object.
  static void setGiftBoxData(const GiftBoxData& data);
  // Seconds until the lucky box is free (−1 when absent: free at once). A positive `reduct`
  // lowers and stores it; `reset` stores and returns kLuckyBoxSeconds.
  static int32_t getLuckyBox(int32_t reduct, bool reset);
  // The days signed in this week, oldest first. A completed week (seven days) starts over on a
  // later day; `add` appends today, once a day.
  static std::vector<std::string> getSignData(bool add);
  static bool checkCanSignToday();
  // Today's free turn of the prize wheel is still there.
  static bool isFreeTurnTable();
  // The stored version (1 when absent); then GameVersion is stored.
  static int32_t checkGameVersion();
  static int32_t getDressUpCoin();
  // The tile codes the player has cleared at least once, a JSON array in increasing order (none
  // when absent): the pictures the album shows in colour.
  static std::set<int32_t> getAlbumCodes();
  // Adds `codes` (those of 1 to kHighestTileCode) to the album and stores it when it grew;
  // returns the album.
  static std::set<int32_t> addAlbumCodes(const std::vector<int32_t>& codes);

  // --- analytics: the start, failure and completion of a level, as the SDK's level events
  static void gameDotStart(int32_t level);
  static void gameDotFail(int32_t level);
  static void gameDotFinish(int32_t level);

  // --- panels
  // Opens the UI template "prefab/" + `name` of the game, loaded in a later frame: the new node
  // is named `name`, put under `parent`, or the active scene's "Canvas" with `parentIsCanvas`
  // (else it is a root node), at scale 1 and local position 0, and handed to `call`.
  //
  // The opening ends without a node once the `owner` (the object `call` reaches into) is
  // destroyed; without one, once the parent is. A template that cannot be loaded logs
  // "预制体加载失败---" with its path.
  static void showUiPrefab(const std::string& name, bool parentIsCanvas, std::function<void(eng::Node*)> call = {},
                           eng::Node* parent = nullptr, const eng::Object* owner = nullptr);
};
