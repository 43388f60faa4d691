// The command-line planner for JavaScript: run(words) gives what
// vornaquist-cli would write and its exit status, so the npm command and
// plan() say exactly what the program says. No C++ exception leaves here: a
// thrown exception reaches JavaScript as a bare pointer, and enough of them
// left uncaught exhaust the module.
#include "cli/program.h"

#include <emscripten/bind.h>

#include <exception>
#include <string>
#include <vector>

namespace {

struct RunResult {
    int status = 1;
    std::string out;
    std::string err;
};

// As vornaquist-cli's main: a failure of the program itself is exit status 1
// with one line naming the program.
RunResult run(const std::vector<std::string> &words)
{
    RunResult result;
    try {
        result.status = cli::run(words, result.out, result.err);
    } catch (const std::exception &e) {
        result = {1, {}, std::string("vornaquist-cli: ") + e.what() + "\n"};
    } catch (...) {
        result = {1, {}, "vornaquist-cli: unexpected failure\n"};
    }
    return result;
}

} // namespace

EMSCRIPTEN_BINDINGS(vornaquist)
{
    emscripten::register_vector<std::string>("Words");
    emscripten::value_object<RunResult>("RunResult")
        .field("status", &RunResult::status)
        .field("out", &RunResult::out)
        .field("err", &RunResult::err);
    emscripten::function("run", &run);
}
