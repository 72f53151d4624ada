// Fixed-point label text: sign, digits after the point, significant-digit rounding; and the
// edit's text as the one-byte-per-place text record.
#include <gtest/gtest.h>

#include <string>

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

namespace {

struct RecordCase {
    const char* name;
    std::string typed;  // UTF-8, as the edit holds it
    std::string record;
};

const RecordCase kRecordCases[] = {
    {"ascii", "Robot Test", "Robot Test"},
    {"latin1 letter", "R\xC3\x88" "bot", "R\xC8" "bot"},              // È keeps its Latin-1 code
    {"beyond latin1", "1\xE2\x82\xAC", "1\xA0"},                 // € is one blank place
    {"four-byte character", "\xF0\x9F\x98\x80!", "\xA0!"},       // an emoji is one place too
    {"stray continuation byte", "a\x80" "b", "a\xA0" "b"},
    {"cut-off sequence", "ab\xC3", "ab\xA0"},
    {"overlong encoding", "\xC0\xAF", "\xA0\xA0"},                  // two bytes that start nothing
    {"surrogate half", "\xED\xA0\x80", "\xA0\xA0\xA0"},
};

TEST(TextRecord, OneBytePerCharacter) {
    for (const RecordCase& c : kRecordCases) EXPECT_EQ(ToTextRecord(c.typed), c.record) << c.name;
}

TEST(TextRecord, ReadsBackAsTheTypedLatin1Text) {
    EXPECT_EQ(FromTextRecord(ToTextRecord("R\xC3\x88" "bot \xC3\xBF")), "R\xC3\x88" "bot \xC3\xBF");
    EXPECT_EQ(FromTextRecord("1\xA0"), "1\xC2\xA0");
}

}  // namespace
