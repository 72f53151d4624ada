#include "app/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

char DecimalSeparator = '.';

std::string FloatToStrF(double value, int precision, int digits) {
    precision = std::clamp(precision, 1, 18);
    digits = std::clamp(digits, 0, 18);
    char buf[128];
    if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
    // Round to the significant digits first (locale-free conversions both ways).
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision - 1);
    double rounded = value;
    std::from_chars(buf, r.ptr, rounded);
    std::string text;
    if (rounded != 0 && std::floor(std::log10(std::fabs(rounded))) + 1 > precision) {
        r = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::scientific, precision - 1);
    } else {
        r = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, digits);
    }
    text.assign(buf, r.ptr);
    if (text.size() > 1 && text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    std::replace(text.begin(), text.end(), '.', DecimalSeparator);
    return text;
}
