#pragma once

// The object operations of the storage: values kept as their compact JSON text. Include this
// (it brings the JSON library) where SetObject or GetObject is used. Records convert through
// to_json/from_json for nlohmann::ordered_json, so that their members keep declaration order.

#include <nlohmann/json.hpp>

#include "engine/assets/JsonReader.h"
#include "engine/core/Log.h"
#include "sdk/framework/TesmerSDK_StorageMgr.h"

namespace tesmer_detail {

template <class T>
std::string objectText(const T& value) {
  return nlohmann::ordered_json(value).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Why `record` cannot be converted safely: a number written with a fraction or an exponent
// that no 32-bit integer can take (converting it to one would be undefined); empty when none.
// Records hold such numbers only when edited by hand: every integer is written as one.
std::string recordNumberProblem(const nlohmann::ordered_json& record);

inline void warnNotObject(const std::string& fullKey, const std::string& text, const std::string& reason) {
  TesmerSDK_StorageMgr::ReportUnusable(fullKey, text,
                                       "TesmerSDK_StorageMgr: the text under \"" + fullKey +
                                           "\" is not the object asked for (" + reason + "); read as the default");
}

}  // namespace tesmer_detail

template <class T>
void TesmerSDK_StorageMgr::SetObject(const std::string& key, const T& val, bool addPrefix) {
  SetString(key, tesmer_detail::objectText(val), addPrefix);
}

// A stored text that is not JSON of a T reads as the default, with a warning.
template <class T>
std::optional<T> TesmerSDK_StorageMgr::GetObject(const std::string& key, const std::optional<T>& defaultVal,
                                                 bool addPrefix) {
  std::string fullKey = FullKey(key, addPrefix);
  std::string text = ReadObjectText(fullKey, defaultVal ? tesmer_detail::objectText(*defaultVal) : "null");
  std::optional<T> value = defaultVal;
  try {
    auto json = eng::readJson(text, eng::kMaxStoredJsonBytes);
    if (json.is_null()) {
      value.reset();
    } else if (std::string problem = tesmer_detail::recordNumberProblem(json); !problem.empty()) {
      tesmer_detail::warnNotObject(fullKey, text, problem);
    } else {
      value = json.template get<T>();
    }
  } catch (const eng::JsonError& error) {
    tesmer_detail::warnNotObject(fullKey, text, error.what());
  } catch (const nlohmann::ordered_json::exception& error) {
    tesmer_detail::warnNotObject(fullKey, text, error.what());
  }
  AddKey(fullKey, "string");
  return value;
}
