// The whole planner between the words of its command line and what it
// writes, so that tests run it without a process.
#pragma once

#include <span>
#include <string>

namespace cli {

// Fills out (standard output) or err (standard error, one line), never
// both, and returns the exit status: 0 done, 2 refused, 1 a failure of the
// program itself. Throws nothing but std::bad_alloc.
int run(std::span<const std::string> words, std::string &out, std::string &err);

} // namespace cli
