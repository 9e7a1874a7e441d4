// The logarithms and powers of ten of the analysis, rounded to float, and
// rounding to whole numbers: the same values as the C library's log, pow and
// nearbyint give, without loading its mathematics library at every start.
#ifndef TEXT_FLOAT_MATH_H_
#define TEXT_FLOAT_MATH_H_

/// float(10 * (log(argument) / log(10.0))), the logarithm in double
/// precision as the C library computes it.
float TenLog10(double argument);

/// float(pow(10.0, y)), the power in double precision as the C library
/// computes it.
float PowerOfTen(double y);

/// |x| rounded to a whole number, a half to the even one, as nearbyint does
/// in the default rounding mode (minus zero and -0.5 give minus zero).
double NearestWhole(double x);
float NearestWhole(float x);

/// The values of TenLog10 and PowerOfTen as this file forms them itself:
/// false when its own evaluation cannot tell the C library's float apart
/// from a neighbour (then the C library's function is called). For the
/// tests.
bool OwnTenLog10(double argument, float* value);
bool OwnPowerOfTen(double y, float* value);

#endif  // TEXT_FLOAT_MATH_H_
