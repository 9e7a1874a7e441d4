// Boost.Math's distributions as the results use them: an error of a
// distribution gives a NaN or infinite result, never an exception. Every file
// that uses Boost.Math includes it through this header, before any other.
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

// Every error ignored in the default policy itself, rather than in a policy
// type: an error that throws formats its message in a string stream, and a
// policy type leaves the pole and rounding errors throwing, so their handlers
// and the string streams came into both programs with them.
// NOLINTBEGIN(cppcoreguidelines-macro-usage)
#define BOOST_MATH_DOMAIN_ERROR_POLICY ignore_error
#define BOOST_MATH_POLE_ERROR_POLICY ignore_error
#define BOOST_MATH_OVERFLOW_ERROR_POLICY ignore_error
#define BOOST_MATH_UNDERFLOW_ERROR_POLICY ignore_error
#define BOOST_MATH_DENORM_ERROR_POLICY ignore_error
#define BOOST_MATH_EVALUATION_ERROR_POLICY ignore_error
#define BOOST_MATH_ROUNDING_ERROR_POLICY ignore_error
#define BOOST_MATH_INDETERMINATE_RESULT_ERROR_POLICY ignore_error
// NOLINTEND(cppcoreguidelines-macro-usage)

#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

#endif  // RESULTS_DISTRIBUTIONS_H_
