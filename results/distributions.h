// Boost.Math's distributions as the results and the analyses use them: an
// error of a distribution gives a NaN or infinite result, never an exception.
// Every file that uses Boost.Math includes it through this header, before any
// other Boost.Math header.
#ifndef RESULTS_DISTRIBUTIONS_H_
#define RESULTS_DISTRIBUTIONS_H_

#if defined(BOOST_MATH_POLICY_HPP)
#error "results/distributions.h must come before every other Boost.Math header"
#endif

// Boost.Math's root finders include <iostream> for their debugging output
// only (under BOOST_MATH_INSTRUMENT, never set here). With libstdc++ that
// include puts the standard streams' start-up into every session, which
// raised the peak memory of a session without options by about 300 KiB
// (3296 to 3672 KiB, bench/measure): the header's guard is set so that the
// include adds nothing.
#if defined(__GLIBCXX__) && !defined(_GLIBCXX_IOSTREAM)
#define _GLIBCXX_IOSTREAM 1  // NOLINT(bugprone-reserved-identifier)
#endif

// Every error is ignored in Boost.Math's default policy itself, set by its
// macros for every file of the build (CMakeLists.txt), so that all files
// instantiate the same distributions: an error that throws formats its
// message in a string stream, and a policy type of their own left the pole
// and rounding errors throwing, which brought the string streams into both
// programs.
#if !defined(BOOST_MATH_POLE_ERROR_POLICY)
#error "the build sets Boost.Math's error policy (CMakeLists.txt)"
#endif

#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

#endif  // RESULTS_DISTRIBUTIONS_H_
