// Fixed-point label text: sign, digits after the point, significant-digit rounding.
#include <gtest/gtest.h>

#include "app/Format.h"

namespace {

struct FormatCase {
    double value;
    int precision, digits;
    const char* want;
};

const FormatCase kCases[] = {
    {15.0f, 5, 1, "15.0"},         // X-Ang at start
    {-30.0f, 5, 1, "-30.0"},
    {-2.5f, 5, 2, "-2.50"},        // zoom
    {0.0f, 6, 2, "0.00"},
    {-0.2f, 6, 2, "-0.20"},        // Z-Sft, and R1 at -20
    {0.8f, 3, 1, "0.8"},           // Trans: float 0.800000011920929
    {0.126f, 6, 4, "0.1260"},      // Z axis 1260
    {-90.0f, 5, 1, "-90.0"},       // T axis -900
    {360.0f, 5, 1, "360.0"},       // T axis 3600
    {-0.15f, 6, 3, "-0.150"},      // X axis -150
    {-5.0f, 6, 3, "-5.000"},       // X axis -5000
    {360.0f, 4, 0, "360"},         // aligner angle, no decimals
    {0.05f, 5, 2, "0.05"},
    {1.23456, 3, 4, "1.2300"},     // significant digits cut before the decimals are written
    {-0.001, 6, 2, "0.00"},        // rounds to zero: no lone minus sign
    {123456.0, 3, 1, "1.23e+05"},  // the integer part does not fit the precision
};

TEST(FloatToStrF, LabelTable) {
    for (const FormatCase& c : kCases) {
        EXPECT_EQ(FloatToStrF(c.value, c.precision, c.digits), c.want)
            << c.value << " " << c.precision << "/" << c.digits;
    }
}

TEST(FloatToStrF, UsesTheLocaleSeparator) {
    DecimalSeparator = ',';
    EXPECT_EQ(FloatToStrF(-2.5f, 5, 2), "-2,50");
    DecimalSeparator = '.';
}

}  // namespace
