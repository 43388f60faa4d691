// What --help and --version print.
#pragma once

#include <string>

namespace cli {

std::string usage();

// "vornaquist-cli 1.0.0", without a line end.
std::string versionLine();

} // namespace cli
