// The board tool's reader and its queries on any board: every run ends with an answer (status 0)
// or a refusal of the input (status 2), never with an internal error.

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tools/board/BoardTool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string board(reinterpret_cast<const char*>(data), size);
  static const std::vector<std::vector<std::string>> kQueries = {{"hint"},
                                                                 {"solve"},
                                                                 {"shuffle", "--seed", "7"},
                                                                 {"link", "1", "1", "1", "2"},
                                                                 {"link", "2", "1", "1", "3", "--raw"}};
  for (const auto& query : kQueries) {
    std::istringstream in(board);
    std::ostringstream out;
    std::ostringstream err;
    int status = runBoardTool(query, in, out, err);
    if (status != 0 && status != 2) std::abort();
  }
  return 0;
}
