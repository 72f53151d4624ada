// Number formatting for the value labels.
#pragma once

#include <string>

// The decimal separator of the user's locale; the front end sets it at start-up.
extern char DecimalSeparator;

// Fixed-point text of a value: a minus sign for negative values, at least one digit
// before the separator, exactly `digits` after it, the value first rounded to
// `precision` significant digits. A value whose integer part has more digits than
// `precision` allows is written in scientific notation instead.
std::string FloatToStrF(double value, int precision, int digits);
