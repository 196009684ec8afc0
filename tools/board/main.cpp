#include <iostream>

#include "tools/board/BoardTool.h"

int main(int argc, char** argv) { return runBoardTool({argv + 1, argv + argc}, std::cin, std::cout, std::cerr); }
