// Table cases that carry a `why`: the same words name the case in test
// output (not its bytes, padding included) and, cleaned, in the test name.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

// Unnamed, so that argument-dependent lookup finds PrintTo beside the cases
// each test file declares in its own unnamed namespace.
namespace {

template <class Case>
requires requires(const Case &c)
{
    c.why;
}
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.why;
}

// A test name from the case's `why`: every character but a letter or a
// digit becomes '_'.
struct NameFromWhy {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case> &info) const
    {
        std::string name = info.param.why;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    }
};

} // namespace
