#include <iostream>

#include "tools/board/BoardTool.h"

int main(int argc, char** argv) {
  // The standard streams with buffers of their own: queries are read a block at a time, and the
  // tool can tell when no more input is waiting.
  std::ios::sync_with_stdio(false);
  return runBoardTool({argv + 1, argv + argc}, std::cin, std::cout, std::cerr);
}
