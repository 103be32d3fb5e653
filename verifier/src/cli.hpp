// The turnaki-verify command, callable in-process for tests.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace turnaki {

// Exit status: 0 valid, 1 invalid, 2 unreadable input or wrong usage.
int runCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err);

}  // namespace turnaki
