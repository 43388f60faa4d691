// vornaquist-cli: the planning core on the command line (see --help).
#include "cli/program.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

#ifdef _WIN32
// "\n" alone on Windows too, for scripts that compare or split lines; "±"
// in UTF-8 on a console, whose own code page is restored on the way out.
class WindowsOutput
{
public:
    WindowsOutput()
    {
        _setmode(_fileno(stdout), _O_BINARY);
        _setmode(_fileno(stderr), _O_BINARY);
        DWORD mode = 0;
        if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) {
            previous_ = GetConsoleOutputCP();
            SetConsoleOutputCP(CP_UTF8);
        }
    }
    ~WindowsOutput()
    {
        if (previous_ != 0)
            SetConsoleOutputCP(previous_);
    }
    WindowsOutput(const WindowsOutput &) = delete;
    WindowsOutput &operator=(const WindowsOutput &) = delete;

private:
    UINT previous_ = 0;
};
#endif

bool write(const std::string &text, std::FILE *stream)
{
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
}

} // namespace

int main(int argc, char **argv)
{
#ifdef _WIN32
    const WindowsOutput windowsOutput;
#endif
    try {
        const std::vector<std::string> words(argv + 1, argv + argc);
        std::string out, err;
        const int status = cli::run(words, out, err);
        if (!write(out, stdout)) {
            std::fputs("vornaquist-cli: cannot write to standard output\n", stderr);
            return 1;
        }
        write(err, stderr);
        return status;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vornaquist-cli: %s\n", e.what());
        return 1;
    }
}
