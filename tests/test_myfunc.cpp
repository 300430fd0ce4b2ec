// The text, number and file helpers.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Platform.h"
#include "util/MyFunc.h"
#include "util/PointRules.h"

namespace {

// kMin and kMax are the edges that TextToInt must reach exactly while refusing one step beyond
// them; kInf is the target that nextafter steps toward and the value RealToText writes as INF.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();

// ---- booleans and integers ---------------------------------------------------------------------------

TEST(MyFunc, TextToBoolAcceptsTheTenTextsInAnyLetterCase) {
  // The accepted texts are T, TR, TRU and TRUE in any letter case, plus single symbols; ON also
  // passes in any case.
  for (const char* text : {"T", "t", "TR", "tR", "TRU", "tru", "TRUE", "true", "True", "1", "１", "○", "ON",
                           "on", "oN", "真", "正"}) {
    EXPECT_TRUE(TextToBool(U(text))) << text;
  }
  // Refused texts show that the match is exact after letter case alone. Surrounding spaces, an
  // extra letter, full-width letters, a lookalike circle and a lone "o" all give false, so nothing
  // is trimmed, widened or matched by prefix beyond the listed forms.
  for (const char* text : {"", "0", "F", "false", "no", "off", "yes", "2", " TRUE", "TRUE ", "TRUEE",
                           "ｔｒｕｅ", "ＴＲＵＥ", "１ ", "◯", "真実", "o"}) {
    EXPECT_FALSE(TextToBool(U(text))) << text;
  }
}

// BoolToText writes "1" and "0", which are themselves in TextToBool's accepted and refused sets,
// so a written flag reads back as itself.
TEST(MyFunc, BoolTextsReadBack) {
  EXPECT_EQ(BoolToText(true), u"1");
  EXPECT_EQ(BoolToText(false), u"0");
  EXPECT_TRUE(TextToBool(BoolToText(true)));
  EXPECT_FALSE(TextToBool(BoolToText(false)));
}

TEST(MyFunc, TextToIntFollowsTheGrammar) {
  // 0 is both a real value and the answer for malformed or out-of-range text, so a row like
  // {"2147483648", 0} only shows that overflow is refused, not how it is detected.
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"", 0},
      {"0", 0},
      {"007", 7},
      {" 12", 12},
      {"   -5", -5},
      {"+7", 7},
      {"-0", 0},
      {"2147483647", kMax},
      {"-2147483648", kMin},
      {"0000000000002147483647", kMax},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"99999999999", 0},
      {"99999999999999999999999", 0},
      // Hexadecimal: a 32-bit pattern of at most 8 significant digits; a "-" negates the pattern.
      {"$A", 10},
      {"$a", 10},
      {"0x1f", 31},
      {"0X1F", 31},
      {"x10", 16},
      {"X10", 16},
      {"  -x10", -16},
      {"$FFFFFFFF", -1},
      {"$7FFFFFFF", kMax},
      {"$80000000", kMin},
      {"-$1", -1},
      {"-$FFFFFFFF", 1},
      {"-$80000000", kMin},
      {"$000000001", 1},
      {"$00000000FFFFFFFF", -1},
      {"$100000000", 0},
      {"$0", 0},
      // Malformed: 0.
      {"12 ", 0},
      {"$", 0},
      {"0x", 0},
      {"-", 0},
      {"+", 0},
      {"  ", 0},
      {"$G", 0},
      {"$1G", 0},
      {"1.0", 0},
      {"1e3", 0},
      {"+-1", 0},
      {"--1", 0},
      {"- 1", 0},
      {"$ 1", 0},
      {"0x-1", 0},
      {"00x1", 0},
      {"$$1", 0},
      {"\t1", 0},
      {"\u30001", 0},
      {"１２", 0},
      {"1\n", 0},
  };
  // The text is quoted in the failure message so that leading and trailing spaces show.
  for (const auto& c : cases) EXPECT_EQ(TextToInt(U(c.text)), c.value) << '"' << c.text << '"';
  // The explicit length 3 keeps the NUL and the "2" after it; the result must be 0, so a NUL
  // counts as a bad character and does not end the text early as "1".
  EXPECT_EQ(TextToInt(std::u16string(u"1\0"
                                     u"2",
                                     3)),
            0);
}

TEST(MyFunc, IntToTextReadsBack) {
  const struct {
    int32_t value;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {-7, "-7"}, {1000, "1000"}, {kMax, "2147483647"}, {kMin, "-2147483648"}};
  // Each value is checked twice, as the exact text and as what TextToInt reads back, which ties
  // writer and reader together.
  for (const auto& c : cases) {
    EXPECT_EQ(N(IntToText(c.value)), c.text);
    EXPECT_EQ(TextToInt(IntToText(c.value)), c.value);
  }
}

// ---- reals ---------------------------------------------------------------------------------------------

TEST(MyFunc, TextToRealFollowsTheGrammar) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"", 0},
      {"0", 0},
      {"1.5e3", 1500},
      {"-.25", -0.25},
      {"5.", 5},
      {".5", 0.5},
      {"  -3.5E-2", -0.035},
      {"+2", 2},
      {"1e+5", 1e5},
      {"1E-5", 1e-5},
      {"007.50", 7.5},
      {"99999999999", 99999999999.0},
      {"0.1000000000000000055511151231257827", 0.1},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"2.2250738585072014e-308", std::numeric_limits<double>::min()},
      {"1e-310", 1e-310},
      {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
      {"-0", -0.0},
      // Malformed: 0.
      {"1,5", 0},
      {"1e", 0},
      {"1e+", 0},
      {"1.5 ", 0},
      {"abc", 0},
      {"nan", 0},
      {"NAN", 0},
      {"inf", 0},
      {"INF", 0},
      {"infinity", 0},
      {".", 0},
      {"-.", 0},
      {"e5", 0},
      {".e5", 0},
      {"1..2", 0},
      {"1.2.3", 0},
      {"0x10", 0},
      {"1e5.5", 0},
      {"1e 5", 0},
      {"- 1", 0},
      {"+-1", 0},
      {"１", 0},
      {"1d5", 0},
      {"\t1", 0},
  };
  for (const auto& c : cases) {
    // The long mantissa 0.1000000000000000055511151231257827 must round to exactly the double 0.1,
    // so neither overload may truncate digits.
    EXPECT_EQ(TextToReal(U(c.text)), c.value) << '"' << c.text << '"';
    // The byte overload must agree with the UTF-16 one on every row.
    EXPECT_EQ(TextToReal(std::string_view(c.text)), c.value) << "bytes \"" << c.text << '"';
  }
}

// Random texts of the grammar, compared bit for bit with the exact conversion of the same number: short
// decimals as drawings hold them, long mantissas, leading zeros and exponents around the range of exact
// powers of ten.
TEST(MyFunc, TextToRealMatchesTheExactConversion) {
  // The fixed seed makes the 300000 drawn texts the same on every run, so a failure reproduces.
  std::mt19937_64 random(31);
  // digitText draws count digits, each uniformly 0 to 9; a count of 0 gives an empty string.
  const auto digitText = [&random](size_t count) {
    std::string digits;
    for (size_t i = 0; i < count; ++i) digits.push_back(static_cast<char>('0' + random() % 10));
    return digits;
  };
  int mismatches = 0;
  for (int i = 0; i < 300000; ++i) {
    // A sign, integer digits, a point and fraction digits, an exponent; at least one digit.
    const bool point = random() % 2 == 0;
    std::string number = random() % 2 == 0 ? "-" : "";
    // Without a point at least one integer digit is drawn; with a point the integer part may be
    // empty.
    number += digitText(random() % 12 + (point ? 0 : 1));
    if (point)
      number.append(".").append(digitText(random() % 12 + (number.empty() || number == "-" ? 1 : 0)));
    // In one case of eight, up to 19 more digits lengthen the mantissa past what a double holds,
    // which forces correct rounding of long inputs.
    if (random() % 8 == 0) number += digitText(random() % 20);
    if (random() % 3 == 0) {
      // random() % 70 - 35 gives exponents from -35 to 34; the letter case of the exponent mark is
      // drawn too.
      const int exponent = static_cast<int>(random() % 70) - 35;
      number.append(random() % 2 == 0 ? "e" : "E").append(std::to_string(exponent));
    }
    double expected = 0;
    // std::from_chars is the exact reference.
    const auto result = std::from_chars(number.data(), number.data() + number.size(), expected);
    // Should from_chars report an error, the expected value is 0, the value TextToReal gives for
    // text it cannot read.
    if (result.ec != std::errc()) expected = 0;
    // Up to two leading spaces go only into the TextToReal input, since its grammar skips them
    // while ReadPlainDecimal reads from the first character (" 1" gives length 0).
    const std::string text = std::string(random() % 3, ' ') + number;
    // plain starts as the expected value, so a partial read, which ReadPlainDecimal may decline,
    // counts as agreement; only a read of the whole text must match bit for bit.
    double plain = expected;
    if (ReadPlainDecimal(number, plain) != number.size()) plain = expected;  // not all of it: no value
    for (const double actual : {TextToReal(U(text)), TextToReal(std::string_view(text)), plain}) {
      // memcmp compares bit patterns, so -0.0 against 0.0 counts as a mismatch here. Only the
      // first ten mismatches are reported, to keep the log short, but all of them are counted.
      if (std::memcmp(&actual, &expected, sizeof actual) != 0 && ++mismatches <= 10) {
        ADD_FAILURE() << number << " read as " << actual << ", exactly " << expected;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// A plain decimal is read as far as it goes, when one exact operation gives its value; anything else is
// left to TextToReal.
TEST(MyFunc, ReadPlainDecimalReadsOnlyWhatItCanReadExactly) {
  // length is the count of characters ReadPlainDecimal must report as read, 0 meaning it declines;
  // value is checked only when length is nonzero.
  const struct {
    const char* text;
    size_t length;
    double value;
  } cases[] = {
      {"5361.38", 7, 5361.38},
      {"-.25 1", 4, -0.25},
      {"+2.", 3, 2},
      {"-0", 2, -0.0},
      {"1.5e3", 3, 1.5},  // the exponent is not read
      {"007.50x", 6, 7.5},
      {"1.2.3", 3, 1.2},
      {"9007199254740992", 16, 9007199254740992.0},
      {"9007199254740993", 0, 0},  // beyond 53 bits
      {"1234567890.1234567890", 0, 0},
      {"0.000000000000000001", 20, 1e-18},
      {"0.0000000000000000001", 0, 0},  // twenty digits
      {"", 0, 0},
      {".", 0, 0},
      {"-", 0, 0},
      {"e5", 0, 0},
      {" 1", 0, 0},
  };
  for (const auto& c : cases) {
    double value = 0;
    EXPECT_EQ(ReadPlainDecimal(c.text, value), c.length) << '"' << c.text << '"';
    if (c.length > 0) {
      // Comparing bits tells -0.0 from 0.0, which the "-0" row needs.
      EXPECT_EQ(std::bit_cast<uint64_t>(value), std::bit_cast<uint64_t>(c.value)) << '"' << c.text << '"';
    }
  }
}

TEST(MyFunc, TextToRealOutOfRangeIsAbsorbed) {
  // Beyond the range of a double the value is free, but it must be 0 or an infinity of the right sign.
  for (const std::string& text : {std::string("1e400"), std::string("-1e400"), std::string(400, '9')}) {
    const double value = TextToReal(U(text));
    EXPECT_TRUE(value == 0 || std::isinf(value)) << text;
    if (value != 0) {
      EXPECT_EQ(value < 0, text[0] == '-') << text;
    }
  }
  // Underflow, unlike overflow, has one allowed result: 0.
  EXPECT_EQ(TextToReal(u"1e-400"), 0.0);
}

TEST(MyFunc, TextToRealIgnoresTheLocaleSeparator) {
  // With the separator set to a comma, TextToReal must still read only '.', so a locale never
  // changes how a file's numbers parse.
  vokta::platform::SetDecimalSeparatorForTesting(u',');
  EXPECT_EQ(TextToReal(u"1.5"), 1.5);
  EXPECT_EQ(TextToReal(u"1,5"), 0.0);
  // Setting 0 drops the override, as the Locale test shows, so later tests see the system's
  // separator.
  vokta::platform::SetDecimalSeparatorForTesting(0);
}

TEST(MyFunc, RealToTextExamples) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {100, "100"},
      {1.5, "1.5"},
      {-2.25, "-2.25"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {1.2e-4, "0.00012"},
      {1e-4, "0.0001"},
      {-1e-4, "-0.0001"},
      {9e-5, "9E-5"},
      {1e-5, "1E-5"},
      {123456789012345, "123456789012345"},
      {999999999999999, "999999999999999"},
      {1e15 - 0.1, "1E15"},
      {1e15, "1E15"},
      {1e14, "100000000000000"},
      {1.5e20, "1.5E20"},
      {-1.5e20, "-1.5E20"},
      {1e100, "1E100"},
      {1.25e-100, "1.25E-100"},
      {0.1 + 0.2, "0.3"},
      {123.456, "123.456"},
      {1234567.5, "1234567.5"},
      {0.000099999999999999999, "0.0001"},
      {9.999999999999999e-5, "0.0001"},
      {1e21, "1E21"},
      {72.5606343730271, "72.5606343730271"},
      {std::numeric_limits<double>::max(), "1.79769313486232E308"},
      {std::numeric_limits<double>::min(), "2.2250738585072E-308"},
      {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
      {std::nan(""), "NAN"},
      {kInf, "INF"},
      {-kInf, "-INF"},
  };
  // The separator is passed explicitly so the table holds under any locale.
  for (const auto& c : cases) EXPECT_EQ(N(RealToText(c.value, u'.')), c.text) << c.text;
}

TEST(MyFunc, RealToTextUsesTheSeparatorItIsGiven) {
  // A separator given as an argument is used in both fixed and E notation.
  EXPECT_EQ(RealToText(1.5, u','), u"1,5");
  EXPECT_EQ(RealToText(1.5e20, u','), u"1,5E20");
  EXPECT_EQ(RealToText(-0.00012, u','), u"-0,00012");
  std::u16string out = u"x ";
  // AppendRealText adds to the end of an existing string instead of replacing it, so "x " stays.
  AppendRealText(out, 2.5, u'.');
  EXPECT_EQ(out, u"x 2.5");
  vokta::platform::SetDecimalSeparatorForTesting(u',');
  // Without an argument RealToText takes the platform's DecimalSeparator, so the testing override
  // shows through.
  EXPECT_EQ(RealToText(0.25), u"0,25");
  vokta::platform::SetDecimalSeparatorForTesting(0);
  // The expected text is built from the system's own separator, so this check passes under any
  // locale.
  std::u16string expected = u"0";
  expected += vokta::platform::DecimalSeparator();
  EXPECT_EQ(RealToText(0.25), expected + u"25");
}

// The layout rules applied to the digits that the library's exact formatting gives: an independent
// reference for the implementation's faster path.
std::string ReferenceRealText(double x) {
  // NaN, the infinities and zero of either sign are settled before formatting; zero is written "0"
  // with no sign.
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x < 0 ? "-INF" : "INF";
  if (x == 0) return "0";
  char buffer[64];
  // Scientific notation with precision 14 gives 15 significant digits, exactly rounded from the
  // double: 2.0 / 3 gives 6.66666666666667e-01.
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::scientific, 14);
  const std::string scientific(buffer, result.ptr);  // d.ddddddddddddddde±XX
  const size_t e = scientific.find('e');
  // The leading digit and the fraction are joined without the point, and trailing zeros are
  // dropped, so 1.50000000000000e+00 becomes "15".
  std::string digits = scientific.substr(0, 1) + scientific.substr(2, e - 2);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // exponent counts the digits before the point in fixed notation: 1.5e+00 gives 1, and 1.2e-04
  // gives -3.
  const int exponent = std::stoi(scientific.substr(e + 1)) + 1;
  const auto count = static_cast<int>(digits.size());
  std::string out = x < 0 ? "-" : "";
  // Counts from -3 to 15 use fixed notation, i.e. rounded values from 0.0001 up to, but not
  // including, 1E15.
  if (exponent >= -3 && exponent <= 15) {
    if (exponent <= 0) {
      // A count of 0 or less gives "0." followed by -exponent zeros and then the digits: 1.2e-4
      // becomes "0." + "000" + "12".
      out.append("0.").append(static_cast<size_t>(-exponent), '0').append(digits);
    } else if (count <= exponent) {
      // All the digits lie before the point, padded with zeros: 1e14 has digits "1" and count 15,
      // which gives "1" and 14 zeros.
      out.append(digits).append(static_cast<size_t>(exponent - count), '0');
    } else {
      // The point splits the digits after exponent characters: 123.456 has digits "123456" and
      // count 3, which gives "123.456".
      out.append(digits, 0, static_cast<size_t>(exponent))
          .append(".")
          .append(digits, static_cast<size_t>(exponent));
    }
    return out;
  }
  // E notation has one digit, a point only if more digits follow, and an exponent with no plus
  // sign or padding: 1.5e20 gives "1.5E20".
  out.append(digits, 0, 1);
  if (count > 1) out.append(".").append(digits, 1);
  return out.append("E").append(std::to_string(exponent - 1));
}

double FromText(const std::string& text) {
  double value = 0;
  // Values out of range or unreadable are left at 0, since the result of from_chars is not looked
  // at.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

TEST(MyFunc, RealToTextMatchesTheExactlyRoundedReference) {
  // The fixed seed keeps the set of values the same on every run.
  std::mt19937_64 random(20240611);
  std::vector<double> values;
  // Every bit pattern is equally likely: all exponents, subnormals, infinities and NaNs.
  for (int i = 0; i < 200000; ++i) {
    // 64 random bits copied into a double reach any bit pattern, including NaNs and subnormals.
    const uint64_t bits = random();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    values.push_back(value);
  }
  // Short decimals, as drawings hold them, and exact 16-digit halves, where rounding from the shortest form
  // alone would go wrong.
  std::uniform_int_distribution<int> exponent(-330, 310);
  std::uniform_int_distribution<uint64_t> digits15(100000000000000, 999999999999999);
  for (int i = 0; i < 100000; ++i) {
    // Exponents from -330 to 310 reach past both ends of the double range; texts out of range stay
    // 0 in FromText.
    const std::string e = std::string("e").append(std::to_string(exponent(random)));
    values.push_back(FromText(std::to_string(digits15(random)) + "5" + e));
    // digits15 % 100000 leaves at most five digits, a short decimal.
    values.push_back(FromText(std::to_string(digits15(random) % 100000) + e));
    // Up to seven digits with up to seven decimal places mimic coordinates typed or stored in
    // drawings.
    values.push_back(FromText(std::to_string(random() % 10000000) + "e-" + std::to_string(random() % 8)));
  }
  // Decimals of 1 to 17 digits across the fixed-notation range, their neighbouring doubles and exact
  // 16-digit halves there: the values that drawings hold, near and just off the short decimals.
  std::uniform_int_distribution<int> fixedExponent(-6, 16);
  std::uniform_int_distribution<int> length(1, 17);
  for (int i = 0; i < 100000; ++i) {
    std::string digits = std::to_string(random());
    // 1 to 17 leading digits of a random 64-bit number are kept.
    digits.resize(static_cast<size_t>(length(random)));
    // A second, independent length draw sets the exponent, so the point lands anywhere from 23
    // places left of the last digit to 15 places right of it.
    const auto at = std::string("e").append(std::to_string(fixedExponent(random) - length(random)));
    const double value = FromText(digits + at);
    // Each decimal enters with its negation, the doubles on either side and a 16-digit tie at the
    // same exponent.
    values.insert(values.end(), {value, -value, std::nextafter(value, 0.0), std::nextafter(value, kInf),
                                 FromText(std::to_string(digits15(random)) + "5" + at)});
  }
  // The neighbours of the powers of ten, where the notation and the exponent change.
  for (int p = -325; p <= 309; ++p) {
    // Each power of ten is read from text, so the double nearest to it is used.
    const double power = FromText(std::string("1e").append(std::to_string(p)));
    double below = power;
    double above = power;
    for (int step = 0; step < 4; ++step) {
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, kInf);
      // 9.999999999999995 times the power sits where 15-digit rounding decides between
      // 9.99999999999999 and the next power of ten, which moves the exponent.
      values.insert(values.end(), {power, below, above, -below, 9.999999999999995 * power});
    }
  }
  int mismatches = 0;
  for (const double value : values) {
    const std::string expected = ReferenceRealText(value);
    // Both writers are compared as text, with '.' as the separator.
    const std::string actual = N(RealToText(value, u'.'));
    if (actual != expected && ++mismatches <= 10) ADD_FAILURE() << expected << " written as " << actual;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(MyFunc, RealTextReadsBackWithinFifteenDigits) {
  std::mt19937_64 random(7);
  // Values within ±1e6 cover the coordinate range that drawings use.
  std::uniform_real_distribution<double> coordinate(-1e6, 1e6);
  for (int i = 0; i < 10000; ++i) {
    const double value = coordinate(random);
    const double back = TextToReal(RealToText(value, u'.'));
    // 15 written digits lose at most about 5e-15 relative, so the 1e-14 bound has room; for 0 the
    // bound is 0, and "0" reads back exactly.
    EXPECT_NEAR(back, value, std::fabs(value) * 1e-14) << value;
  }
}

// ---- geometry ------------------------------------------------------------------------------------------

TEST(MyFunc, SwapAndDistance) {
  double a = 1.5;
  double b = -2;
  // SwapValues exchanges the two values in place.
  SwapValues(a, b);
  EXPECT_EQ(a, -2);
  EXPECT_EQ(b, 1.5);
  // The 3-4-5 triangle gives an exact distance of 5 in either argument order, and equal points
  // give 0.
  EXPECT_EQ(PointDistance(1, 2, 4, 6), 5);
  EXPECT_EQ(PointDistance(4, 6, 1, 2), 5);
  EXPECT_EQ(PointDistance(3, 3, 3, 3), 0);
}

// Each rule keeps its own tolerance, bound and precision: a case on an edge where two rules part tells which
// of them changed.
TEST(PointRules, EachRuleKeepsItsToleranceBoundAndPrecision) {
  // In the rows, inclusive accepts differences up to 1e-10 on each axis, exclusive accepts only
  // differences below it, and fine accepts up to 1e-12.
  const double tolerance = 1e-10;
  const double beyond = std::nextafter(tolerance, 1.0);
  const double fine = 1e-12;
  // Differences that double rounds up to 1e-10 and long double keeps exact: just below the long double
  // 1e-10 with 0x1.2p-87 added to the double just below 1e-10, just above it with 0x1.ap-87.
  const double belowTolerance = std::nextafter(tolerance, 0.0);
  // Each row gives the expected answer of SamePointInclusive, SamePointExclusive and SamePointFine
  // for one pair of points.
  const struct {
    double x1, y1, x2, y2;
    bool inclusive, exclusive, fine;
  } cases[] = {
      {0, 0, 5e-11, -5e-11, true, true, false},
      {0, 0, 2e-10, 0, false, false, false},
      {0, 0, 0, 2e-10, false, false, false},
      {0, 0, tolerance, -tolerance, true, false, false},  // a square, not a circle; 1e-10 itself
      {0, 0, beyond, 0, false, false, false},
      {0, 0, 0, -beyond, false, false, false},
      {0x1.2p-87, 0, -belowTolerance, 0, true, true, false},
      {0, 0x1.2p-87, 0, -belowTolerance, true, true, false},
      {0x1.ap-87, 0, -belowTolerance, 0, true, false, false},
      {0, 0, fine, -fine, true, true, true},
      {0, 0, std::nextafter(fine, 1.0), 0, true, true, false},
      {1e20, -1e20, 1e20, -1e20, true, true, true},
      {0, 0, std::nan(""), 0, false, false, false},
      {kInf, 0, kInf, 0, false, false, false},
  };
  // Identical points at 1e20 pass every rule; a NaN passes none, and neither do equal infinities,
  // since infinity minus infinity is NaN.
  for (const auto& c : cases) {
    // check runs all three rules on one ordering of the points and prints the coordinates on
    // failure.
    const auto check = [&c](double x1, double y1, double x2, double y2) {
      EXPECT_EQ(SamePointInclusive(x1, y1, x2, y2), c.inclusive) << x1 << ' ' << y1 << ' ' << x2 << ' ' << y2;
      EXPECT_EQ(SamePointExclusive(x1, y1, x2, y2), c.exclusive) << x1 << ' ' << y1 << ' ' << x2 << ' ' << y2;
      EXPECT_EQ(SamePointFine(x1, y1, x2, y2), c.fine) << x1 << ' ' << y1 << ' ' << x2 << ' ' << y2;
    };
    check(c.x1, c.y1, c.x2, c.y2);
    // Each row is also checked with the points swapped, so every rule must be symmetric.
    check(c.x2, c.y2, c.x1, c.y1);
  }
}

// ---- texts ---------------------------------------------------------------------------------------------

TEST(MyFunc, LengthAndCharAt) {
  EXPECT_EQ(TextLength(u""), 0);
  // "a表😀" counts 1 + 1 + 2 = 4, since the emoji takes a surrogate pair.
  EXPECT_EQ(TextLength(U("a表😀")), 4);  // code units, not characters
  EXPECT_EQ(CharAt(u"abc", 0), u"a");
  EXPECT_EQ(CharAt(u"abc", 2), u"c");
  // CharAt takes one code unit, so index 1 of the emoji is a lone low surrogate.
  EXPECT_EQ(CharAt(U("😀"), 1).size(), 1u);
  // Outside the text the result is free; it must not crash.
  CharAt(u"abc", 3);
  CharAt(u"abc", -1);
  CharAt(u"", 0);
}

TEST(MyFunc, FindText) {
  // FindText(sub, s) gives the zero-based position of the first match, or -1. An empty sub gives
  // -1 even in an empty text, and the match is case-sensitive ("C" in "abc").
  const struct {
    const char* sub;
    const char* s;
    int32_t position;
  } cases[] = {
      {"", "abc", -1},  {"a", "", -1},       {"", "", -1},    {"bc", "abcbc", 1}, {"abc", "abc", 0},
      {"C", "abc", -1}, {"abcd", "abc", -1}, {"c", "abc", 2}, {"表", "ソ表", 1},  {"lg", "hlgn", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(FindText(U(c.sub), U(c.s)), c.position) << c.sub << " in " << c.s;
}

TEST(MyFunc, TextFromAndTextMidClampTheirArguments) {
  const struct {
    int32_t i;
    const char* rest;
  } from[] = {{0, "abc"}, {1, "bc"}, {3, ""}, {4, ""}, {-1, "abc"}, {kMin, "abc"}, {kMax, ""}};
  // TextFrom treats a negative start as 0 and a start past the end as giving "", including kMin
  // and kMax.
  for (const auto& c : from) EXPECT_EQ(N(TextFrom(u"abc", c.i)), c.rest) << c.i;

  // In TextMid a start below 0 moves to 0 without shortening the count ("abcdef", -3, 2 gives
  // "ab"). A count below 1 gives "", and a count past the end stops at the end; the kMax and kMin
  // rows must give the same clamped results with no overflow.
  const struct {
    const char* s;
    int32_t i, n;
    const char* mid;
  } mid[] = {
      {"abcdef", -3, 2, "ab"}, {"abc", 1, 10, "bc"}, {"abc", 5, 1, ""},       {"abc", 0, -1, ""},
      {"abc", 0, 0, ""},       {"abc", 3, 1, ""},    {"abc", 1, kMax, "bc"},  {"abc", kMax, kMax, ""},
      {"abc", kMin, 1, "a"},   {"", 0, 1, ""},       {"abcdef", 2, 3, "cde"}, {"abc", kMin, kMin, ""},
  };
  for (const auto& c : mid) EXPECT_EQ(N(TextMid(U(c.s), c.i, c.n)), c.mid) << c.s << ' ' << c.i << ' ' << c.n;
}

TEST(MyFunc, StripSpacesRemovesSpacesAndControlUnitsOnly) {
  // The ideographic space U+3000 and the tab go as well as the ASCII space.
  EXPECT_EQ(StripSpaces(U("a\u3000b c\td")), u"abcd");
  // NUL, CR, LF and 0x1F are control units below 0x20 and are removed; the explicit length 6 keeps
  // the leading NUL.
  EXPECT_EQ(StripSpaces(std::u16string(u"\0x\r\ny\x1F", 6)), u"xy");
  // DEL (0x7F) and the no-break space U+00A0 are not removed.
  EXPECT_EQ(StripSpaces(u"\x7F\u00A0!"), u"\x7F\u00A0!");
  EXPECT_EQ(StripSpaces(U("表 ソ😀")), U("表ソ😀"));
  EXPECT_EQ(StripSpaces(u"   "), u"");
  EXPECT_EQ(StripSpaces(u""), u"");
}

// The rows make IsSingleByteChar true only for one unit of printable ASCII from space to tilde or
// half-width katakana U+FF61 to U+FF9F. DEL, controls, U+FF60, U+FFA0, the yen sign, an empty
// text, two units and a lone surrogate give false.
TEST(MyFunc, IsSingleByteChar) {
  const struct {
    std::u16string s;
    bool single;
  } cases[] = {
      {u"~", true},       {u" ", true},       {u"A", true},      {u"\x7F", false},   {u"\x1F", false},
      {u"\uFF61", true},  {u"\uFF71", true},  {u"\uFF9F", true}, {u"\uFF60", false}, {u"\uFFA0", false},
      {u"\u30A2", false}, {u"\u00A5", false}, {u"", false},      {u"ab", false},     {u"\xD83D", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSingleByteChar(c.s), c.single) << N(c.s);
}

// 1 means a high surrogate (D800 to DBFF) as the first unit, 2 a low one (DC00 to DFFF), and 0
// anything else; later units and an empty text give 0.
TEST(MyFunc, SurrogateKindLooksAtTheFirstUnit) {
  const struct {
    std::u16string s;
    int32_t kind;
  } cases[] = {
      {u"\xD800", 1}, {u"\xDBFF", 1}, {u"\xDC00", 2},  {u"\xDFFF", 2},  {u"\uD7FF", 0},
      {u"\uE000", 0}, {u"a", 0},      {u"\xD800x", 1}, {u"x\xD800", 0}, {u"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(SurrogateKind(c.s), c.kind);
}

// ---- files, keyboard, colours --------------------------------------------------------------------------

TEST(MyFunc, FileIsThereAndRemoveFile) {
  const std::string dir = MakeTempDir();
  const std::string file = dir + "/a.txt";
  WriteBytes(file, "x");
  std::filesystem::create_directory(dir + "/folder");

  // An empty name is neither found nor removed.
  EXPECT_FALSE(FileIsThere(u""));
  EXPECT_FALSE(RemoveFile(u""));
  EXPECT_TRUE(FileIsThere(PathText(file)));
  // A folder does not count as a file, and a missing parent folder gives false rather than an
  // error.
  EXPECT_FALSE(FileIsThere(PathText(dir + "/folder")));
  EXPECT_FALSE(FileIsThere(PathText(dir + "/missing.txt")));
  EXPECT_FALSE(FileIsThere(PathText(dir + "/missing/a.txt")));

  // RemoveFile refuses a folder and leaves it in place.
  EXPECT_FALSE(RemoveFile(PathText(dir + "/folder")));
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/folder"));
  EXPECT_FALSE(RemoveFile(PathText(dir + "/missing/a.txt")));
  EXPECT_TRUE(RemoveFile(PathText(file)));
  EXPECT_FALSE(FileIsThere(PathText(file)));
  // A second removal of the same file gives false.
  EXPECT_FALSE(RemoveFile(PathText(file)));
  RemoveTree(dir);
}

TEST(MyFunc, EscapePressedAsksTheKeyboard) {
  // The probe replaces the real key check, so EscapePressed reports whatever the probe returns;
  // nullptr removes it again.
  vokta::platform::SetEscapeProbeForTesting([] { return true; });
  EXPECT_TRUE(EscapePressed());
  vokta::platform::SetEscapeProbeForTesting([] { return false; });
  EXPECT_FALSE(EscapePressed());
  vokta::platform::SetEscapeProbeForTesting(nullptr);
}

// The rows match r + g × 256 + b × 65536 with no masking of each channel. A red of 256 lands in
// green's place, a red of -1 gives -1, and a blue of 32768 reaches the sign bit, giving kMin.
TEST(MyFunc, MakeRGBCarriesWithoutMasking) {
  const struct {
    int32_t r, g, b, rgb;
  } cases[] = {
      {0, 0, 0, 0},          {255, 0, 0, 255},
      {0, 0, 255, 16711680}, {256, 0, 0, 256},
      {0, 1, 0, 256},        {255, 255, 255, 16777215},
      {-1, 0, 0, -1},        {0, 0, 256, 16777216},
      {0, 0, 32768, kMin},   {1, 2, 3, 1 + 512 + 196608},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeRGB(c.r, c.g, c.b), c.rgb) << c.r << ' ' << c.g << ' ' << c.b;
}

}  // namespace

// The executable's folder and the settings file's path are derived from the executable's path.
TEST(MyFunc, FolderOfAndWithExtension) {
  // FolderOf keeps the trailing separator, and a bare name has no folder.
  EXPECT_EQ(FolderOf(u"/opt/tool/vokta.exe"), u"/opt/tool/");
  EXPECT_EQ(FolderOf(u"vokta.exe"), u"");
  // WithExtension replaces only the last component's extension, or adds one where there is none.
  EXPECT_EQ(WithExtension(u"/opt/tool/vokta.exe", u".dat"), u"/opt/tool/vokta.dat");
  EXPECT_EQ(WithExtension(u"/opt/v1.2/vokta", u".dat"), u"/opt/v1.2/vokta.dat");  // a dot in a folder's name
#ifdef _WIN32
  // On Windows a backslash and a drive's colon also end the folder.
  EXPECT_EQ(FolderOf(u"C:\\tools\\vokta.exe"), u"C:\\tools\\");
  EXPECT_EQ(FolderOf(u"C:vokta.exe"), u"C:");
#endif
}
