// Every N the window can produce from its lists: events 0..1000, errors
// 0..500, the eighteen design effects and the four list denominators,
// through calc::sampleSize. Prints the SHA-256 of all results, one line
// "denominator designEffect events error result" each, the result being N
// or the failure's message; the same digest on two CPUs means the same N
// everywhere.
//   nsweep             summary and digest
//   nsweep --dump      the hashed lines themselves, for sha256sum or diff
//   nsweep --every K   every K-th events value only (0, K, 2K, ...), for a
//                      slow machine; comparable only with the same K
#include "calc/samplesize.h"
#include "sha256.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

constexpr const char *kDenominators[] = {"1000", "10000", "100000", "1000000"};
constexpr const char *kDesignEffects[] = {"1.0", "1.5", "2.0", "2.5", "3.0", "3.5", "4.0", "4.5", "5.0",
                                          "5.5", "6.0", "6.5", "7.0", "7.5", "8.0", "8.5", "9.0", "9.5"};

void appendNumber(std::string &line, std::int64_t value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    line.append(digits, end);
}

// FIPS 180-4's own examples: a digest program that hashes wrongly on one CPU
// must not pass for agreement.
bool sha256KnowsItsAnswers()
{
    Sha256 empty, abc, twoBlocks;
    abc.update("abc");
    twoBlocks.update("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq");
    return empty.hex() == "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"
           && abc.hex() == "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"
           && twoBlocks.hex() == "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1";
}

} // namespace

int main(int argc, char **argv)
{
#ifdef _WIN32
    // Text mode would end every line with CR LF: the digest of a dump must not
    // depend on the system.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    bool dump = false;
    std::int32_t every = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dump") == 0) {
            dump = true;
        } else if (std::strcmp(argv[i], "--every") == 0 && i + 1 < argc) {
            every = static_cast<std::int32_t>(std::strtol(argv[++i], nullptr, 10));
        } else {
            every = 0;
            break;
        }
    }
    if (every < 1) {
        std::fprintf(stderr, "usage: nsweep [--dump] [--every K]\n");
        return 2;
    }
    if (!sha256KnowsItsAnswers()) {
        std::fprintf(stderr, "SHA-256 gives wrong digests for the standard's examples\n");
        return 3;
    }

    Sha256 digest;
    std::string chunk;
    long long cases = 0, failures = 0;
    std::int64_t largest = 0;
    for (const char *d : kDenominators)
        for (const char *D : kDesignEffects)
            for (std::int32_t p = 0; p <= 1000; p += every) {
                for (std::int32_t e = 0; e <= 500; ++e) {
                    chunk.append(d).append(" ").append(D).append(" ");
                    appendNumber(chunk, p);
                    chunk += ' ';
                    appendNumber(chunk, e);
                    chunk += ' ';
                    try {
                        const std::int64_t n = calc::sampleSize(p, e, d, D);
                        appendNumber(chunk, n);
                        largest = n > largest ? n : largest;
                    } catch (const calc::FloatingPointError &error) {
                        chunk += error.what();
                        ++failures;
                    }
                    chunk += '\n';
                    ++cases;
                }
                digest.update(chunk);
                if (dump)
                    std::fwrite(chunk.data(), 1, chunk.size(), stdout);
                chunk.clear();
            }

    if (!dump)
        std::printf("cases %lld\nfailures %lld\nlargest N %lld\nsha256 %s\n", cases, failures,
                    static_cast<long long>(largest), digest.hex().c_str());
    return 0;
}
