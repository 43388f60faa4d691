// Forced into the core's WebAssembly build, before anything else.
//
// Where the compiler offers __int128, Boost.Multiprecision stores 64-bit limbs
// and multiplies and divides them through 128-bit products. WebAssembly has no
// 128-bit multiply or divide: each becomes a library call. With 32-bit limbs
// and native 64-bit products, the plans with the largest denominators, whose
// exact arithmetic passes 64 bits, went from 2.7 to 2.2 times their native
// time (bench/web). The figures cannot change: every operation is exact,
// then rounded once to the type.
#pragma once

#include <boost/config.hpp>

#undef BOOST_HAS_INT128

// A one-limb number is then written by lexical_cast, whose check for the
// global locale's digit grouping would link all of iostream's locale
// facets. WebAssembly has only the "C" locale, so there is nothing to check.
#define BOOST_LEXICAL_CAST_ASSUME_C_LOCALE
