/*
 * Turns the host's settings file into a DevHostSettings. defaultFile names the path, load reads
 * the text within a size limit and passes it to parse, and parse fills an object that starts with
 * the struct's defaults, so a member left out keeps its default. parse gives up at the first wrong
 * member and returns nothing, never a half-filled object; load logs that reason and returns the
 * defaults, so a bad file does not stop the host.
 */
#include "tools/devhost/DevHostSettings.h"

#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/assets/FileBytes.h"
#include "engine/assets/JsonReader.h"
#include "engine/core/Log.h"

namespace devhost {
namespace {

using Json = nlohmann::ordered_json;

// Null, lists, objects and fractions give none, which parse reports under the value's key. The
// JSON library stores 1.0 as a floating-point number, so it is refused where 1 is accepted.
std::optional<eng::HostValue> valueOf(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number_integer()) {
    auto number = value.get<int64_t>();
    if (number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max()) {
      return static_cast<int32_t>(number);
    }
  }
  return std::nullopt;
}

// A missing member is no error: `seconds` keeps the value it had. False comes only with `error`
// set, and both ends of the range, 0 and 600, are accepted.
bool readSeconds(const Json& record, const char* name, float& seconds, std::string& error) {
  auto member = record.find(name);
  if (member == record.end()) return true;
  if (!member->is_number() || member->get<double>() < 0 || member->get<double>() > 600) {
    error = std::string("'") + name + "' must be a number of seconds from 0 to 600";
    return false;
  }
  seconds = member->get<float>();
  return true;
}

}  // namespace

std::optional<DevHostSettings> DevHostSettings::parse(const std::string& json, std::string& error) {
  // Preset for a text that is valid JSON but no object, such as a list.
  std::string why = "not an object";
  std::optional<Json> parsed = eng::tryReadJson(json, eng::kMaxAssetJsonBytes, &why);
  if (!parsed || !parsed->is_object()) {
    error = "not a JSON object (" + why + ")";
    return std::nullopt;
  }
  const Json& file = *parsed;
  DevHostSettings settings;
  if (auto values = file.find("values"); values != file.end()) {
    if (!values->is_object()) {
      error = "'values' must be an object";
      return std::nullopt;
    }
    for (const auto& [key, value] : values->items()) {
      auto read = valueOf(value);
      if (!read) {
        error = "the value of '" + key + "' must be a text, a whole number or true/false";
        return std::nullopt;
      }
      settings.values[key] = *read;
    }
  }
  if (auto video = file.find("rewardedVideo"); video != file.end()) {
    if (!video->is_object()) {
      error = "'rewardedVideo' must be an object";
      return std::nullopt;
    }
    if (auto outcome = video->find("outcome"); outcome != video->end()) {
      static const std::map<std::string, VideoOutcome> kOutcomes = {
          {"success", VideoOutcome::Success}, {"failure", VideoOutcome::Failure}, {"closed", VideoOutcome::Closed}};
      // An outcome that is not a string takes the same way out as an unknown name, so one message
      // serves both.
      auto known = outcome->is_string() ? kOutcomes.find(outcome->get<std::string>()) : kOutcomes.end();
      if (known == kOutcomes.end()) {
        error = "'rewardedVideo.outcome' must be \"success\", \"failure\" or \"closed\"";
        return std::nullopt;
      }
      settings.videoOutcome = known->second;
    }
    if (!readSeconds(*video, "seconds", settings.videoSeconds, error)) return std::nullopt;
  }
  if (!readSeconds(file, "interstitialSeconds", settings.interstitialSeconds, error)) return std::nullopt;
  if (auto missing = file.find("missingMethods"); missing != file.end()) {
    if (!missing->is_array()) {
      error = "'missingMethods' must be a list of method names";
      return std::nullopt;
    }
    for (const auto& method : *missing) {
      if (!method.is_string()) {
        error = "'missingMethods' must be a list of method names";
        return std::nullopt;
      }
      // Names are not compared with the host's methods, so a misspelt one is accepted here without
      // a message.
      settings.missingMethods.insert(method.get<std::string>());
    }
  }
  return settings;
}

DevHostSettings DevHostSettings::load(const std::filesystem::path& file) {
  // The settings of a few methods; more is no settings file.
  constexpr uint64_t kMaxSettingsBytes = uint64_t{1} << 20;
  std::string error;
  std::optional<std::string> text = eng::readRegularTextFile(file, kMaxSettingsBytes, error);
  if (!text) {
    eng::Log::error("devhost: " + file.string() + ": " + error + "; the host answers without values");
    return {};
  }
  if (auto settings = parse(*text, error)) return *settings;
  eng::Log::error("devhost: " + file.string() + ": " + error + "; the host answers without values");
  return {};
}

std::filesystem::path DevHostSettings::defaultFile() {
  // A variable that is set but empty counts as not set.
  if (const char* chosen = std::getenv("PONDRO_DEVHOST"); chosen && *chosen) return chosen;
  return PONDRO_DEVHOST_FILE;
}

}  // namespace devhost
