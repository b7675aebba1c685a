#include <clocale>

#include "common/Platform.h"
#include "varnock/Varnock.h"

int main(int argc, char** argv) {
  // Text ordering in formulas follows the user's collation; numbers never follow the locale.
  std::setlocale(LC_COLLATE, "");
  return varnock::RunVarnock(common::CommandLineArguments(argc, argv));
}
