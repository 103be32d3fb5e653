/*
 * Passes the arguments and standard streams to runCli and returns its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli.hpp"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  return turnaki::runCli(args, std::cin, std::cout, std::cerr);
}
