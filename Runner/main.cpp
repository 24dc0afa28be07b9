/*
 * Runs the application's event loop and exits with its status.
 */
#include <cstdlib>

#include "NSApplication.h"

int main(int argc, const char* argv[]) {
  std::exit(NSApplicationMain(argc, argv));
}
