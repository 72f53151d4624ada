// Text formatting: numbers for the value labels, the edit's text for the text record.
#pragma once

#include <string>

// The decimal separator of the user's locale; the front end sets it at start-up.
extern char DecimalSeparator;

// Fixed-point text of a value: a minus sign for negative values, at least one digit
// before the separator, exactly `digits` after it, the value first rounded to
// `precision` significant digits. A value whose integer part has more digits than
// `precision` allows is written in scientific notation instead.
std::string FloatToStrF(double value, int precision, int digits);

// The 3D text lays out one byte per character place; the edit holds UTF-8. Each
// character becomes one byte: its Latin-1 code when it has one (codes 128 and above
// draw nothing but keep their place), otherwise kBlankPlace. A byte that starts no
// valid UTF-8 sequence is one character too.
constexpr unsigned char kBlankPlace = 0xA0;  // Latin-1's no-break space
std::string ToTextRecord(const std::string& utf8);
std::string FromTextRecord(const std::string& latin1);  // back to UTF-8, for display
