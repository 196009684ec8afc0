#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/framework/TesmerSDK_Singletons.h"

// The key index: full key → type tag ("string", "int", "float", "bool"), in the order the keys
// entered it.
using TesmerSDK_KeyIndex = std::vector<std::pair<std::string, std::string>>;

// The one gateway through which the game and the SDK keep state, over the engine's preference
// store. On top of the store it puts an optional game-name prefix on keys, a bool encoding
// ("1"/"0"), the index of every key it has touched with its type (kept under "allKey") and a
// change event. It holds nothing in memory: every call reads and writes the store, and every
// typed read or write raises ON_STORAGE_CHANGE once, before it returns.
class TesmerSDK_StorageMgr : public TesmerSDK_BaseManager<TesmerSDK_StorageMgr> {
 public:
  static constexpr const char* ON_STORAGE_CHANGE = "ON_STORAGE_CHANGE";
  static constexpr const char* INDEX_KEY = "allKey";

  // Bounds of the key index, so that reading and rewriting it stays cheap whatever the store
  // holds: a longer index text reads as empty (and the next write replaces it); keys past the
  // entries, or longer than a key may be, are kept in the store but not listed.
  static constexpr size_t kMaxIndexBytes = size_t{256} << 10;
  static constexpr size_t kMaxIndexEntries = 1024;
  static constexpr size_t kMaxIndexedKeyBytes = 200;

  // Logs `line` unless it was logged for this key and this stored value already in this run: a
  // reader called every frame or on every tap says once that the value under `fullKey` is
  // unusable. `line` should quote the value through eng::clipped.
  static void ReportUnusable(const std::string& fullKey, std::string_view stored, const std::string& line);

  // While one lives, what the storage writes (values, the key index) is read back at once but
  // reaches the device's store only when the outermost one ends, in one commit: a stop in
  // between keeps all of it or none. Events are raised as the writes are made.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    struct Scope;
    std::unique_ptr<Scope> scope_;
  };

  TesmerSDK_StorageMgr();
  ~TesmerSDK_StorageMgr();

  // With addPrefix, the full key is the game name followed directly by `key`.
  void SetString(const std::string& key, const std::string& val, bool addPrefix = true);
  void SetInt(const std::string& key, int32_t val, bool addPrefix = true);
  void SetFloat(const std::string& key, float val, bool addPrefix = true);
  void SetBool(const std::string& key, bool val, bool addPrefix = true);

  // Each enters the key into the index, stores the default when the key is absent, and returns
  // the stored value. GetString without a default stores nothing and then returns "".
  std::string GetString(const std::string& key, const std::optional<std::string>& defaultVal = std::nullopt,
                        bool addPrefix = true);
  int32_t GetInt(const std::string& key, int32_t defaultVal = 0, bool addPrefix = true);
  float GetFloat(const std::string& key, float defaultVal = 0, bool addPrefix = true);
  bool GetBool(const std::string& key, bool defaultVal = false, bool addPrefix = true);

  // Values kept as their JSON text, tagged "string". Defined in TesmerSDK_StorageObjects.h,
  // which users of these include, so that the JSON library stays out of this header. GetObject
  // gives none when the stored text is null.
  template <class T>
  void SetObject(const std::string& key, const T& val, bool addPrefix = true);
  template <class T>
  std::optional<T> GetObject(const std::string& key, const std::optional<T>& defaultVal = std::nullopt,
                             bool addPrefix = true);

  // Whether the store holds the key; touches neither the index nor the events.
  bool JudgeHasKey(const std::string& key, bool addPrefix = true);

  TesmerSDK_KeyIndex GetAllKey();
  void SetAllKey(const TesmerSDK_KeyIndex& allSavePrefs);
  // Enters an already full key with its tag, unless it is listed; raises ON_STORAGE_CHANGE.
  void AddKey(const std::string& key, const std::string& typeName);

  // For the tracking inspector, with already full keys: the value as display text by its tag,
  // and a value overwritten from text parsed by the key's tag.
  std::string GetValInBuriedPointInfo(const std::string& typeName, const std::string& key);
  void FixedKey(const std::string& key, const std::string& fixedVal);

  void DelateKey(const std::string& key);  // an already full key
  void DelateKey(const std::string& key, bool addPrefix);
  // Erases the whole store and announces that everything changed.
  void DelateKey();
  // Erases the whole store silently.
  void DelateAllKey();

 private:
  struct ParsedIndex;

  static std::string FullKey(const std::string& key, bool addPrefix);
  // The text under `fullKey`, after storing `defaultText` there if the key was absent.
  std::string ReadObjectText(const std::string& fullKey, const std::string& defaultText);
  // Deletes `fullKey`; when it was listed, unlists it and announces the change of `topicKey`.
  void DeleteListedKey(const std::string& fullKey, const std::string& topicKey);
  // Raises the topic events of a changed key; "" means everything changed.
  void ChangeKeyValEventTrigger(const std::string& key = "");

  // The index text last read or written, with its parse. The text is read from the store by
  // every operation; only an unchanged text is not parsed again.
  std::unique_ptr<ParsedIndex> index_;
};

namespace tesmer_detail {

// A decimal number, white space around it allowed; none for anything else, infinities and
// not-a-number included.
std::optional<float> parseDecimalFloat(std::string_view text);
// The shortest decimal text that reads back as `value` ("250", "0.5").
std::string decimalText(float value);

}  // namespace tesmer_detail
