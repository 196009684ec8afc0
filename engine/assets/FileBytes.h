#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// The bytes of a regular file of at most `maxBytes`, read whole; none otherwise, with `problem`
// saying why in words that follow "FILE: " in a one-line message ("not a regular file",
// "3000000000 bytes, more than the ..."). A device, a pipe or a folder is never read: one that
// never ends would take all the memory there is, and a pipe could wait forever.
std::optional<std::vector<uint8_t>> readRegularFile(const std::string& file, uint64_t maxBytes, std::string& problem);

// The same as text.
std::optional<std::string> readRegularTextFile(const std::string& file, uint64_t maxBytes, std::string& problem);

}  // namespace eng
