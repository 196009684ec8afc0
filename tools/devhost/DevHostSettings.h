#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/platform/AndroidHost.h"

namespace devhost {

enum class VideoOutcome { Success, Failure, Closed };

// What the development host answers, read from a small JSON file:
//
//   {"values": {"channel": "devhost", "isbn": "…~…", "AgeAppropriate": 1, "isOpenVideo": true, …},
//    "rewardedVideo": {"outcome": "success" | "failure" | "closed", "seconds": 3},
//    "interstitialSeconds": 3,
//    "missingMethods": ["callPay"]}
//
// `values` are texts, whole numbers or booleans by key; a number also answers a boolean read
// (anything but 0 is true) and a boolean an integer read (1 or 0); a key without a value reads
// as "", -1 or false. `missingMethods` are methods the host pretends not to have: calling them
// throws. Every member may be left out.
struct DevHostSettings {
  std::map<std::string, eng::HostValue> values;
  VideoOutcome videoOutcome = VideoOutcome::Success;
  float videoSeconds = 3;
  float interstitialSeconds = 3;
  std::set<std::string> missingMethods;

  // None, with the reason in `error`, for a text that is not such a file.
  static std::optional<DevHostSettings> parse(const std::string& json, std::string& error);
  // The file's settings; a file that cannot be read or parsed is logged, and the host then
  // answers every read without a value (its kind's empty value).
  static DevHostSettings load(const std::filesystem::path& file);
  // The repository's file, or the one PONDRO_DEVHOST names.
  static std::filesystem::path defaultFile();
};

}  // namespace devhost
