#include <clocale>
#include <string>
#include <vector>

#include "varnock/Varnock.h"

int main(int argc, char** argv) {
  // Text ordering in formulas follows the user's collation; numbers never follow the locale.
  std::setlocale(LC_COLLATE, "");
  std::vector<std::string> arguments(argv, argv + argc);
  return varnock::RunVarnock(arguments);
}
