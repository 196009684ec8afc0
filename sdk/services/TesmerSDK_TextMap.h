#pragma once

#include <string>
#include <utility>
#include <vector>

// Texts by name in the order they were added: request bodies and headers.
using TesmerSDK_TextMap = std::vector<std::pair<std::string, std::string>>;
