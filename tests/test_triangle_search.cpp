// The triangle search: the fast search must give exactly what the plain triple loop gives (same triangles,
// same order, same bits, same array growth) on every input, and stop on a held Esc.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "CommandLines.h"
#include "TestSupport.h"
#include "fill/FillJob.h"
#include "fill/TriangleSearch.h"
#include "fill/search/Thresholds.h"
#include "platform/Platform.h"
#include "platform/TestHooks.h"
#include "testing/DelaunayGen.h"
#include "testing/LiteralSearch.h"
#include "testing/SurfaceGen.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct TLine {
  double x1, y1, x2, y2;
  int32_t lgrp = 0;
  int32_t attr = 0;
};

void AddLine(TJGdata& jg, const TLine& l) {
  TJwwEntLine e;
  e.att.LGrp = l.lgrp;
  e.att.Attr = l.attr;
  e.x1 = l.x1;
  e.y1 = l.y1;
  e.x2 = l.x2;
  e.y2 = l.y2;
  jg.EntLine.push_back(e);
  jg.EntLineN = static_cast<int32_t>(jg.EntLine.size());
}

struct TRun {
  bool done = false;
  int32_t pn = 0;
  std::vector<TTriangleField> pz;
};

TRun Fast(const TJGdata& jg, TRun start = {}, const TSearchThresholds& thresholds = {}) {
  start.done = FindTrianglesIn(jg, start.pn, start.pz, thresholds);
  return start;
}

TRun Literal(const TJGdata& jg, TRun start = {}) {
  start.done = literal::FindTriangles(jg, start.pn, start.pz);
  return start;
}

using literal::SameBits;

std::string Text(const T1pField& p) {
  std::ostringstream out;
  out.precision(17);
  out << '(' << p.x << ", " << p.y << ')';
  return out.str();
}

// Equal result, count, array length and every entry of the array, bit for bit.
::testing::AssertionResult Identical(const TRun& fast, const TRun& ref) {
  if (fast.done != ref.done || fast.pn != ref.pn || fast.pz.size() != ref.pz.size()) {
    return ::testing::AssertionFailure()
           << "result " << fast.done << "/" << ref.done << ", pn " << fast.pn << "/" << ref.pn << ", length "
           << fast.pz.size() << "/" << ref.pz.size();
  }
  for (size_t t = 0; t < ref.pz.size(); ++t) {
    const TTriangleField& a = fast.pz[t];
    const TTriangleField& b = ref.pz[t];
    if (!SameBits(a, b)) {
      return ::testing::AssertionFailure() << "entry " << t << ": " << Text(a.p1) << Text(a.p2) << Text(a.p3)
                                           << " instead of " << Text(b.p1) << Text(b.p2) << Text(b.p3);
    }
  }
  return ::testing::AssertionSuccess();
}

// ---- worked examples --------------------------------------------------------------------------------------

struct TExample {
  const char* name;
  std::vector<TLine> lines;
  std::vector<std::array<double, 6>> expected;  // p1, p2, p3 of each stored triangle
  bool zusun = false;
};

const TTriangleField kUnit{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
constexpr double e = 5e-11;

const TExample kExamples[] = {
    {"one triangle", {{0, 0, 10, 0}, {10, 0, 0, 10}, {0, 10, 0, 0}}, {{0, 0, 10, 0, 0, 10}}},
    {"second line reversed", {{0, 0, 10, 0}, {0, 10, 10, 0}, {0, 10, 0, 0}}, {{0, 0, 10, 0, 0, 10}}},
    {"clockwise lines", {{0, 0, 0, 10}, {0, 10, 10, 0}, {10, 0, 0, 0}}, {{0, 0, 10, 0, 0, 10}}},
    {"two copies",
     {{0, 0, 10, 0}, {10, 0, 0, 10}, {0, 10, 0, 0}, {0, 10, 10, 0}, {0, 0, 10, 0}, {0, 0, 0, 10}},
     {{0, 0, 10, 0, 0, 10}}},
    {"four points, six lines",
     {{0, 0, 10, 0}, {0, 0, 10, 10}, {0, 0, 0, 10}, {10, 0, 10, 10}, {10, 0, 0, 10}, {10, 10, 0, 10}},
     {{0, 0, 10, 0, 10, 10}, {0, 0, 10, 0, 0, 10}, {0, 0, 10, 10, 0, 10}, {10, 0, 10, 10, 0, 10}}},
    {"side of two collinear lines", {{0, 0, 5, 0}, {5, 0, 10, 0}, {10, 0, 0, 10}, {0, 10, 0, 0}}, {}},
    {"crossing lines", {{0, 0, 10, 10}, {0, 10, 10, 0}, {0, 0, 0, 10}, {10, 10, 10, 0}}, {}},
    {"5e-11 apart on each axis",
     {{0, 0, 10, 0}, {10 + e, -e, 0, 10}, {e, 10 + e, -e, e}},
     {{0, 0, 10, 0, 0, 10}}},
    {"2e-10 apart on one axis", {{0, 0, 10, 0}, {10, 2e-10, 0, 10}, {0, 10, 0, 0}}, {}},
    {"z1 line", {{0, 0, 10, 0}, {10, 0, 0, 10, 0, 1}, {0, 10, 0, 0}}, {}},
    {"z3 line", {{0, 0, 10, 0}, {10, 0, 0, 10, 0, 4}, {0, 10, 0, 0}}, {}},
    {"z2, z4, z5 lines",
     {{0, 0, 10, 0, 0, 2}, {10, 0, 0, 10, 0, 8}, {0, 10, 0, 0, 0, 16}},
     {{0, 0, 10, 0, 0, 10}}},
    {"scales 1 and 100", {{0, 0, 5, 0}, {5, 0, 5, 5}, {500, 500, 0, 0, 1}}, {{0, 0, 5, 0, 5, 5}}},
    {"scales 1 and 100, drawing-size units", {{0, 0, 5, 0}, {5, 0, 5, 5}, {500, 500, 0, 0, 1}}, {}, true},
    {"collinear loop", {{0, 0, 1, 0}, {1, 0, 2, 0}, {2, 0, 0, 0}}, {{0, 0, 1, 0, 2, 0}}},
    {"collinear, met mirrored",
     {{0, 0, 1, 0}, {2, 0, 1, 0}, {0, 0, 2, 0}},
     {{0, 0, 1, 0, 2, 0}, {2, 0, 1, 0, 0, 0}}},
    {"zero-length line", {{0, 0, 10, 0}, {10, 0, 10, 0}, {10, 0, 0, 0}}, {{0, 0, 10, 0, 10, 0}}},
    {"two lines", {{0, 0, 10, 0}, {10, 0, 0, 10}}, {}},
    // Copies that do add a triangle: a reversed one met in mirrored order, and a copy that closes a
    // triangle one of whose sides is its original.
    {"reversed copy, collinear",
     {{0, 0, 1, 0}, {1, 0, 2, 0}, {2, 0, 0, 0}, {1, 0, 0, 0}},
     {{0, 0, 1, 0, 2, 0}, {1, 0, 0, 0, 2, 0}}},
    {"copy closes beside a zero-length line",
     {{0, 0, 10, 0}, {10, 0, 10, 0}, {0, 0, 10, 0}},
     {{0, 0, 10, 0, 10, 0}}},
    {"no lines", {}, {}},
};

// A test name made of the letters and digits of a description, the rest as underscores.
std::string NameOf(std::string_view description) {
  std::string name;
  for (const char c : description) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

class WorkedExample : public ::testing::TestWithParam<TExample> {};

TEST_P(WorkedExample, StoresTheExpectedTriangles) {
  const TExample& ex = GetParam();
  TJGdata jg;
  jg.Zusun = ex.zusun;
  jg.LGrpScale[1] = 100;
  for (const TLine& l : ex.lines) AddLine(jg, l);
  const TRun run = Fast(jg);
  EXPECT_TRUE(run.done);
  ASSERT_EQ(run.pn, static_cast<int32_t>(ex.expected.size()));
  for (size_t t = 0; t < ex.expected.size(); ++t) {
    const std::array<double, 6>& c = ex.expected[t];
    const TTriangleField want{{c[0], c[1], 0}, {c[2], c[3], 0}, {c[4], c[5], 0}};
    EXPECT_TRUE(SameBits(run.pz[t], want))
        << "triangle " << t << ": " << Text(run.pz[t].p1) << Text(run.pz[t].p2) << Text(run.pz[t].p3);
  }
  EXPECT_TRUE(Identical(run, Literal(jg)));
}

INSTANTIATE_TEST_SUITE_P(TriangleSearch, WorkedExample, ::testing::ValuesIn(kExamples),
                         [](const auto& info) { return NameOf(info.param.name); });

TEST(TriangleSearch, ArrayGrowsByHundredAtEveryHundredAndFirst) {
  const std::vector<std::pair<int32_t, size_t>> cases = {
      {1, 101}, {100, 101}, {101, 201}, {200, 201}, {201, 301}};
  for (const auto& [count, length] : cases) {
    TJGdata jg;
    for (int32_t t = 0; t < count; ++t) {
      const double x = 100.0 * t;
      AddLine(jg, {x, 0, x + 10, 0});
      AddLine(jg, {x + 10, 0, x, 10});
      AddLine(jg, {x, 10, x, 0});
    }
    const TRun run = Fast(jg);
    EXPECT_EQ(run.pn, count);
    EXPECT_EQ(run.pz.size(), length) << count << " triangles";
  }
}

// ---- the two tests the search applies to a candidate ------------------------------------------------------

TEST(TriangleSearch, Orientation) {
  const struct {
    TTriangleField t;
    bool counterClockwise;
  } cases[] = {
      {kUnit, true},
      {{{0, 0, 0}, {0, 10, 0}, {10, 0, 0}}, false},
      {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, true},  // collinear
      {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, true},
      {{{kNaN, 0, 0}, {10, 0, 0}, {0, 10, 0}}, false},
      {{{0, 0, 0}, {kInf, 0, 0}, {0, 10, 0}}, true},
      {{{0, 0, 0}, {kInf, 0, 0}, {kInf, 10, 0}}, false},  // inf - inf: not a number
      {{{0, 0, 0}, {1e300, 0, 0}, {0, -1e300, 0}}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsCounterClockwise(c.t), c.counterClockwise) << Text(c.t.p1) << Text(c.t.p2) << Text(c.t.p3);
  }
}

TEST(TriangleSearch, DuplicateTestComparesRotationsByFirstMatchingCorner) {
  const T1pField a{0, 0, 0}, b{10, 0, 0}, c{0, 10, 0}, near{5e-11, -5e-11, 0};
  const struct {
    const char* name;
    TTriangleField stored;
    TTriangleField candidate;
    bool isNew;
  } cases[] = {
      {"same", {a, b, c}, {a, b, c}, false},
      {"rotated once", {a, b, c}, {b, c, a}, false},
      {"rotated twice", {a, b, c}, {c, a, b}, false},
      {"mirrored", {a, b, c}, {a, c, b}, true},
      {"within the tolerance", {a, b, c}, {near, b, c}, false},
      {"other triangle", {a, b, c}, {a, b, {0, 20, 0}}, true},
      // The first corner matches the candidate's first one, so only that rotation is tried, although the
      // next rotation would be equal.
      {"first matching corner decides", {a, c, a}, {a, a, c}, true},
      {"not a number", {{kNaN, 0, 0}, b, c}, {{kNaN, 0, 0}, b, c}, true},
  };
  for (const auto& c : cases) {
    const std::vector<TTriangleField> pz = {c.stored, kUnit};
    EXPECT_EQ(IsNewTriangle(c.candidate, 1, pz), c.isNew) << c.name;
    EXPECT_EQ(literal::IsNew(c.candidate, 1, pz), c.isNew) << c.name;
  }
  // Only the first pn entries count.
  const std::vector<TTriangleField> pz = {{{1, 1, 0}, b, c}, kUnit};
  EXPECT_TRUE(IsNewTriangle(kUnit, 1, pz));
  EXPECT_FALSE(IsNewTriangle(kUnit, 2, pz));
  EXPECT_TRUE(IsNewTriangle(kUnit, 0, pz));
}

// ---- equivalence with the plain loop on generated inputs --------------------------------------------------

template <class T, size_t N>
const T& Pick(std::mt19937_64& rng, const T (&items)[N]) {
  return items[rng() % N];
}

// What a generated model is made of.
enum class TKind { Coarse, ToleranceEdges, HugeAndTiny, Scales, NonFinite, Crowded };

// A small pool of corners for one model.
std::vector<T1pField> Corners(std::mt19937_64& rng, TKind kind) {
  // Cell edges lie at odd multiples of 2^-25.
  static const double kEdges[] = {0.0,      -0.0,     1e-30,   -1e-30,   5e-324,          0x1p-24,
                                  -0x1p-24, 0.3,      1000.7,  -12.5,    1e-10,           -1e-10,
                                  0x1p-25,  -0x1p-25, 0x3p-25, -0x3p-25, 0x1p20 + 0x1p-25};
  static const double kFar[] = {0x1p36, -0x1p36, 0x1p36 - 0x1p-17, 0x1p36 + 0x1p-16, 1e15 + 0.5, 1e300,
                                -1e300, 1.7e308, 5e-324,           -5e-324,          1e-300,     0x1p35};
  std::vector<T1pField> pool(3 + rng() % 4);
  for (T1pField& p : pool) {
    switch (kind) {
      case TKind::ToleranceEdges:
        p = {Pick(rng, kEdges) + static_cast<double>(rng() % 2), Pick(rng, kEdges), 0};
        break;
      case TKind::Crowded:  // corners a few tolerances apart: some pairs the same point, some not
        p = {0.7e-10 * static_cast<double>(rng() % 7), 0.7e-10 * static_cast<double>(rng() % 5), 0};
        break;
      case TKind::HugeAndTiny:
        p = {Pick(rng, kFar), (rng() & 1) ? Pick(rng, kFar) : static_cast<double>(rng() % 3), 0};
        break;
      default:
        p = {10.0 * static_cast<double>(rng() % 4), 10.0 * static_cast<double>(rng() % 3), 0};
    }
  }
  return pool;
}

// Moves a coordinate by a difference around the tolerance, or spoils it.
double Disturb(std::mt19937_64& rng, double v, TKind kind) {
  static const double kSteps[] = {5e-11,  -5e-11,     1e-10,       -1e-10, 2e-10,
                                  -2e-10, 9.9999e-11, 1.00001e-10, 1.5e-10};
  static const double kSpoilt[] = {kNaN, kInf, -kInf};
  if ((kind == TKind::ToleranceEdges || kind == TKind::Crowded) && rng() % 3 == 0)
    return v + Pick(rng, kSteps);
  if (kind == TKind::NonFinite && rng() % 6 == 0) return Pick(rng, kSpoilt);
  return v;
}

TJGdata RandomModel(std::mt19937_64& rng, TKind kind) {
  static const double kScales[] = {1, 100, 0.5, 3, 1e-3, 7.3, 1.0 / 3};
  static const double kOddScales[] = {0, -0.0, kInf, kNaN, -2, 1e-300, 1e300};
  static const int32_t kAttrs[] = {1, 2, 4, 8, 16, 5, 3};
  TJGdata jg;
  const int32_t groups = kind == TKind::Scales ? 4 : 1;
  if (kind == TKind::Scales) {
    jg.Zusun = rng() % 3 == 0;
    for (int g = 0; g < groups; ++g)
      jg.LGrpScale[g] = rng() % 5 == 0 ? Pick(rng, kOddScales) : Pick(rng, kScales);
  }
  const std::vector<T1pField> pool = Corners(rng, kind);
  const int32_t n = 3 + static_cast<int32_t>(rng() % 18);
  for (int32_t i = 0; i < n; ++i) {
    const T1pField& a = pool[rng() % pool.size()];
    const T1pField& b = pool[rng() % pool.size()];
    TLine l{a.x, a.y, b.x, b.y, static_cast<int32_t>(rng() % groups), rng() % 8 == 0 ? Pick(rng, kAttrs) : 0};
    // Lines of a scaled layer group are drawn at their scale, so they meet the others on paper (up to
    // rounding).
    const double s = jg.Zusun || rng() % 4 == 0 ? 1.0 : jg.LGrpScale[l.lgrp];
    for (double* v : {&l.x1, &l.y1, &l.x2, &l.y2}) *v = Disturb(rng, *v * s, kind);
    AddLine(jg, l);
  }
  return jg;
}

// The ways the search can go about its work (the result must not depend on them), each also taken on small
// models by lowering its threshold.
struct TPath {
  const char* name;
  TSearchThresholds thresholds;
};
const TPath kPaths[] = {
    {"usual", {}},
    {"reading_ahead", {.readAheadAbove = 0}},
    {"wide_bucket_bounds", {.wideBoundsFrom = 0}},
    {"threads", {.parallelAbove = 0, .linesPerBlock = 2}},
    {"threads_reading_ahead", {.readAheadAbove = 0, .parallelAbove = 0, .linesPerBlock = 3}},
    {"blocks_found_in_parts", {.parallelAbove = 0, .linesPerBlock = 3, .closuresWaiting = 20}},
};

struct TFamily {
  const char* name;
  TKind kind;
  int cases;
};
const TFamily kFamilies[] = {
    {"coarse grid", TKind::Coarse, 1500},
    {"tolerance edges", TKind::ToleranceEdges, 1500},
    {"huge and tiny coordinates", TKind::HugeAndTiny, 800},
    {"mixed layer-group scales", TKind::Scales, 1500},
    {"not-a-number and infinite coordinates", TKind::NonFinite, 800},
    {"corners a few tolerances apart", TKind::Crowded, 1500},
};

class GeneratedModels : public ::testing::TestWithParam<std::tuple<TFamily, TPath>> {};

TEST_P(GeneratedModels, SameAsPlainLoop) {
  const auto& [family, path] = GetParam();
  std::mt19937_64 rng(static_cast<uint64_t>(family.kind) + 1);
  int64_t triangles = 0;
  for (int c = 0; c < family.cases; ++c) {
    const TJGdata jg = RandomModel(rng, family.kind);
    const TRun ref = Literal(jg);
    ASSERT_TRUE(Identical(Fast(jg, {}, path.thresholds), ref)) << "case " << c;
    triangles += ref.pn;
  }
  EXPECT_GT(triangles, family.cases);  // the models do hold triangles, and many of them
}

INSTANTIATE_TEST_SUITE_P(TriangleSearch, GeneratedModels,
                         ::testing::Combine(::testing::ValuesIn(kFamilies), ::testing::ValuesIn(kPaths)),
                         [](const auto& info) {
                           return NameOf(std::get<0>(info.param).name) + "__" + std::get<1>(info.param).name;
                         });

// A crowded point where many second sides meet makes the search read only those near the closers' far ends.
// A closer whose far end is not finite has none; the lines near the other closer's far end must still be
// read, also when their bucket is the first of the index (which happens only for some of the keys that the
// cells are hashed with: hence the many keys).
TEST(TriangleSearch, CloserWithoutFiniteFarEndHidesNoSecondSide) {
  TJGdata jg;
  AddLine(jg, {0, 10, 0, 0});     // first side: p1 = A, p2 = O
  AddLine(jg, {0, 10, 0, kInf});  // a closer of A whose far end is not a point
  AddLine(jg, {10, 0, 0, 10});    // the closer from B back to A
  for (int s = 0; s < 40; ++s) AddLine(jg, {0, 0, 3.0 + s, 100.0 + s});  // O crowded
  AddLine(jg, {0, 0, 10, 0});                                            // the second side O to B
  const TRun ref = Literal(jg);
  ASSERT_EQ(ref.pn, 1);
  for (uint64_t key = 1; key <= 3000; ++key) {
    ASSERT_TRUE(Identical(Fast(jg, {}, {.cellKey = key}), ref)) << "key " << key;
  }
}

TEST(TriangleSearch, AppendsToTrianglesStoredBefore) {
  std::mt19937_64 rng(7);
  for (int c = 0; c < 500; ++c) {
    const TJGdata first = RandomModel(rng, TKind::Coarse);
    const TJGdata second = RandomModel(rng, TKind::Coarse);
    const TRun before = Literal(first);
    ASSERT_TRUE(Identical(Fast(second, before), Literal(second, before))) << "case " << c;
  }
}

// Larger structures, many with triangles: every line meeting many others, many triangles at one corner,
// copies in either direction; and the drawings made to slow a careless search down, at sizes the plain loop
// can check.
TJGdata Complete(int points, double radius, T1pField centre) {
  TJGdata jg;  // all lines between the points, some twice and some reversed
  for (int a = 0; a < points; ++a) {
    for (int b = a + 1; b < points; ++b) {
      const TLine l{centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius,
                    centre.x + std::cos(b) * radius, centre.y + std::sin(b) * radius};
      AddLine(jg, l);
      if ((a + b) % 5 == 0) AddLine(jg, {l.x2, l.y2, l.x1, l.y1});
      if ((a + b) % 7 == 0) AddLine(jg, l);
    }
  }
  return jg;
}

struct TDense {
  const char* name;
  TJGdata (*make)();
  bool holdsTriangles = true;
};

const TDense kDense[] = {
    {"surface",
     [] {
       TJGdata jg;
       surface::Make(jg, 400, 12, 3);
       return jg;
     }},
    {"surface drawn twice",
     [] {
       TJGdata jg;
       surface::Make(jg, 400, 12, 3);
       surface::DrawTwice(jg);
       return jg;
     }},
    {"complete graph of 12 points",
     [] {
       return Complete(12, 50, {0, 0, 0});
     }},
    {"complete graph of 24 points",
     [] {
       return Complete(24, 50, {0, 0, 0});
     }},
    {"complete graph of 20 points within one cell",
     [] {
       return Complete(20, 1e-8, {1, 1, 0});
     }},
    {"fan of 60 spokes with its rim",
     [] {
       TJGdata jg;
       for (int s = 0; s < 60; ++s) {
         const double a = s * 0.1, b = (s + 1) * 0.1;
         if (s % 3 == 0) {
           AddLine(jg, {std::cos(a), std::sin(a), 0, 0});
         } else {
           AddLine(jg, {0, 0, std::cos(a), std::sin(a)});
         }
         AddLine(jg, {std::cos(b), std::sin(b), std::cos(a), std::sin(a)});
       }
       return jg;
     }},
    {"lines of an infinite scale, all at the origin",
     [] {
       TJGdata jg;
       jg.LGrpScale[2] = kInf;
       for (int i = 1; i <= 20; ++i) {
         AddLine(jg, {i * 1.0, 0, 0, i * 2.0, 2});
         AddLine(jg, {i * 1.0, 1, 0, 0});
         AddLine(jg, {0, 0, i * 1.0, 1});
       }
       return jg;
     }},
    {"triangle, each side 40 times", [] { return surface::CopiedTriangle(40, 0); }},
    {"triangle, each side 40 times, corners on cell edges",
     [] { return surface::CopiedTriangle(40, 0x1p-25); }},
    {"copies in both directions beside zero-length lines",
     [] {
       TJGdata jg;
       for (int c = 0; c < 4; ++c) {
         for (const TLine& l :
              {TLine{0, 0, 10, 0}, TLine{10, 0, 10, 0}, TLine{10, 0, 0, 0}, TLine{0, 0, 0, 10},
               TLine{0, 10, 10, 0}, TLine{1e-10, 0, 10, 0}, TLine{0, 10, 0, 10}})
           AddLine(jg, l);
       }
       return jg;
     }},
    {"lines in cells an unkeyed hash files together", [] { return surface::CollidingCells(2000); }, false},
    {"spokes to one hub", [] { return surface::Spokes(300); }, false},
    {"lines nearly closing at crowded corners", [] { return surface::NearlyClosed(300); }, false},
    {"two rows of points in one cell, every pair joined", [] { return surface::Bipartite(14); }, false},
    {"triangle, each side 30 near-copies", [] { return surface::NearCopies(30, 7); }},
    {"spokes, each rim led to a point of its own, those in one cell",
     [] { return surface::SpokesAndRims(120, surface::kOwnPoints); }, false},
    {"spokes, their rims in one cell", [] { return surface::SpokesAndRims(120, surface::kRims); }, false},
    {"spokes from one cell, their own points in another",
     [] { return surface::SpokesAndRims(120, surface::kHubs | surface::kOwnPoints); }, false},
    {"every end point within the tolerance of one", [] { return surface::Coinciding(120, 7); }, false},
    {"Delaunay triangulation of random points",
     [] {
       TJGdata jg;
       delaunay::Make(jg, 3000, 5);
       return jg;
     }},
};

class DenseModels : public ::testing::TestWithParam<std::tuple<TDense, TPath>> {};

TEST_P(DenseModels, SameAsPlainLoop) {
  const auto& [model, path] = GetParam();
  const TJGdata jg = model.make();
  const TRun ref = Literal(jg);
  EXPECT_EQ(ref.pn > 0, model.holdsTriangles);
  EXPECT_TRUE(Identical(Fast(jg, {}, path.thresholds), ref));
}

INSTANTIATE_TEST_SUITE_P(TriangleSearch, DenseModels,
                         ::testing::Combine(::testing::ValuesIn(kDense), ::testing::ValuesIn(kPaths)),
                         [](const auto& info) {
                           return NameOf(std::get<0>(info.param).name) + "__" + std::get<1>(info.param).name;
                         });

// ---- malformed models never crash -------------------------------------------------------------------------

TEST(TriangleSearch, LineOfUnknownLayerGroupOrMissingLinesTakesNoPart) {
  for (int32_t lgrp : {16, -1, 1000}) {
    TJGdata jg;
    AddLine(jg, {0, 0, 10, 0});
    AddLine(jg, {10, 0, 0, 10, lgrp});
    AddLine(jg, {0, 10, 0, 0});
    EXPECT_EQ(Fast(jg).pn, 0) << lgrp;
  }
  TJGdata jg;
  for (const TLine& l : {TLine{0, 0, 10, 0}, TLine{10, 0, 0, 10}, TLine{0, 10, 0, 0}}) AddLine(jg, l);
  jg.EntLineN = 1000;  // counts more lines than the array holds
  EXPECT_EQ(Fast(jg).pn, 1);
  jg.EntLineN = -5;
  EXPECT_EQ(Fast(jg).pn, 0);
  // A count beyond the array of stored triangles counts only what is there.
  TRun start;
  start.pn = 50;
  start.pz = {kUnit};
  jg.EntLineN = 3;
  const TRun run = Fast(jg, start);
  EXPECT_EQ(run.pn, 1);
  EXPECT_EQ(run.pz.size(), 1u);
}

// ---- Esc --------------------------------------------------------------------------------------------------

// The key as the tests hold it: down from poll number `from` on, or only at that poll. Any thread may poll.
std::atomic<int64_t> g_polls = 0;
int64_t g_from = 0;
bool g_onlyOnce = false;
bool HeldEsc() {
  const int64_t poll = ++g_polls;
  return g_onlyOnce ? poll == g_from : poll >= g_from;
}

struct TEscHeld {
  TEscHeld(int64_t from, bool onlyOnce) {
    g_polls = 0;
    g_from = from;
    g_onlyOnce = onlyOnce;
    vokta::platform::SetEscapeProbeForTesting(&HeldEsc);
  }
  ~TEscHeld() { vokta::platform::SetEscapeProbeForTesting(nullptr); }
};

TEST(TriangleSearch, EscAtTheFirstPollStoresNothing) {
  TJGdata jg;
  surface::Make(jg, 300, 0, 5);
  TRun start;
  start.pn = 1;
  start.pz = {kUnit};
  TEscHeld esc(1, false);
  const TRun run = Fast(jg, start);
  EXPECT_FALSE(run.done);
  EXPECT_EQ(run.pn, 1);
  EXPECT_EQ(run.pz.size(), 1u);
}

// Esc later keeps what was stored: the same triangles as the full search up to there, and nothing after the
// poll that saw the key; the key is not asked again, even when it would be up at the next poll. On threads,
// each of the others may have asked at the same moment, once.
TEST(TriangleSearch, EscLaterKeepsTheTrianglesFoundSoFar) {
  TJGdata jg;
  surface::Make(jg, 8000, 20, 9);
  const TRun full = Fast(jg);
  ASSERT_TRUE(full.done);
  bool stoppedMidway = false;
  const int64_t others = std::max<int64_t>(std::thread::hardware_concurrency(), 1) - 1;
  for (const bool threads : {false, true}) {
    for (int64_t from = 2; from < 90; from += 4) {
      for (const bool onlyOnce : {false, true}) {
        TRun held;
        int64_t polls = 0;
        {
          TEscHeld esc(from, onlyOnce);
          held = Fast(jg, {},
                      TSearchThresholds{.parallelAbove = threads ? 0 : std::numeric_limits<int32_t>::max()});
          polls = g_polls;
        }
        if (held.done) continue;  // ran out before that poll
        ASSERT_GE(polls, from) << "Esc at poll " << from;
        ASSERT_LE(polls, from + (threads ? others : 0)) << "Esc at poll " << from;
        ASSERT_LE(held.pn, full.pn);
        stoppedMidway |= held.pn > 0 && held.pn < full.pn;
        for (int32_t t = 0; t < held.pn; ++t) {
          ASSERT_TRUE(SameBits(held.pz[t], full.pz[t]));
        }
        EXPECT_EQ(held.pz.size(), held.pn == 0 ? 0u : static_cast<size_t>((held.pn - 1) / 100 * 100 + 101));
      }
    }
  }
  EXPECT_TRUE(stoppedMidway);
}

// The watch hears after each block how far the first sides have come, up to all of them, and its answer false
// stops the search as Esc does: the triangles stored until then are the first ones of the full result.
TEST(TriangleSearch, WatchFollowsTheFirstSidesAndCanStopTheSearch) {
  TJGdata jg;
  surface::Make(jg, 8000, 20, 9);
  const TRun full = Fast(jg);
  ASSERT_TRUE(full.done);
  for (const bool threads : {false, true}) {
    SCOPED_TRACE(threads ? "on threads" : "on one thread");
    const TSearchThresholds thresholds{.parallelAbove = threads ? 0 : std::numeric_limits<int32_t>::max()};
    std::vector<int32_t> heard;
    TRun run;
    run.done = FindTrianglesIn(jg, run.pn, run.pz, thresholds, [&](int32_t searched, int32_t lines) {
      EXPECT_EQ(lines, jg.EntLineN);
      heard.push_back(searched);
      return true;
    });
    ASSERT_TRUE(run.done);
    EXPECT_EQ(run.pn, full.pn);
    EXPECT_EQ(heard.size(), static_cast<size_t>((jg.EntLineN + 255) / 256));
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
    EXPECT_EQ(heard.back(), jg.EntLineN);

    int calls = 0;
    TRun stopped;
    stopped.done = FindTrianglesIn(jg, stopped.pn, stopped.pz, thresholds,
                                   [&](int32_t, int32_t) { return ++calls < 5; });
    EXPECT_FALSE(stopped.done);
    EXPECT_EQ(calls, 5);
    ASSERT_GT(stopped.pn, 0);
    ASSERT_LT(stopped.pn, full.pn);
    for (int32_t t = 0; t < stopped.pn; ++t) ASSERT_TRUE(SameBits(stopped.pz[t], full.pz[t])) << t;
  }
}

// A surface too large for the plain loop, searched the way large models are (reading ahead): every square of
// the grid gives its two triangles, each once, counter-clockwise, and the array grows by the rule. Three
// collinear lines at the end make the very last line store a triangle of its own (the mirrored order).
TEST(TriangleSearch, LargeSurfaceGivesEachFaceOnce) {
  TJGdata jg;
  surface::Make(jg, 140'000, 300, 11);
  for (const TLine& l :
       {TLine{1e6, 0, 1e6 + 1, 0}, TLine{1e6 + 1, 0, 1e6 + 2, 0}, TLine{1e6, 0, 1e6 + 2, 0}}) {
    AddLine(jg, l);
  }
  const TRun run = Fast(jg);
  const int32_t g = static_cast<int32_t>(std::lround(std::sqrt(140'000 / 3.0)));
  ASSERT_TRUE(run.done);
  ASSERT_EQ(run.pn, 2 * g * g + 2);
  EXPECT_TRUE(SameBits(run.pz[run.pn - 1].p2, {1e6 + 2, 0, 0}) &&
              SameBits(run.pz[run.pn - 1].p3, {1e6 + 1, 0, 0}));
  EXPECT_EQ(run.pz.size(), static_cast<size_t>((run.pn - 1) / 100 * 100 + 101));
  std::set<std::array<uint64_t, 6>> faces;
  for (int32_t t = 0; t < run.pn; ++t) {
    const TTriangleField& f = run.pz[t];
    EXPECT_TRUE(IsCounterClockwise(f)) << t;
    // The rotation that starts at the least corner names the face.
    std::array<std::array<uint64_t, 2>, 3> c;
    int r = 0;
    for (const T1pField* p : {&f.p1, &f.p2, &f.p3})
      c[r++] = {std::bit_cast<uint64_t>(p->x), std::bit_cast<uint64_t>(p->y)};
    const int least = static_cast<int>(std::min_element(c.begin(), c.end()) - c.begin());
    std::array<uint64_t, 6> key;
    for (int k = 0; k < 3; ++k) {
      key[2 * k] = c[(least + k) % 3][0];
      key[2 * k + 1] = c[(least + k) % 3][1];
    }
    faces.insert(key);
  }
  EXPECT_EQ(faces.size(), static_cast<size_t>(run.pn));

  // Esc meanwhile keeps the triangles stored until then, which are the first ones of the full result. It
  // goes down halfway through the polls of a whole search: the polls while the index is built come first,
  // and how many of them there are before the first triangle is stored depends on how the threads ran.
  int64_t polls = 0;
  {
    TEscHeld never(std::numeric_limits<int64_t>::max(), false);
    ASSERT_TRUE(Fast(jg).done);
    polls = g_polls;
  }
  TRun held;
  {
    TEscHeld esc(polls / 2, false);
    held = Fast(jg);
  }
  EXPECT_FALSE(held.done);
  ASSERT_GT(held.pn, 0);
  ASSERT_LT(held.pn, run.pn);
  for (int32_t t = 0; t < held.pn; ++t) ASSERT_TRUE(SameBits(held.pz[t].p1, run.pz[t].p1)) << t;
}

// A long answer is formatted on two threads a round at a time, straight into bytes: its solids are exactly
// the lines that one thread sends through the model, in the same order, also where a solid is left out (two
// corners at one point) and across the rounds' borders, and the curve's opening and closing lines stay around
// them. A decimal separator beyond ASCII sends them through the model itself.
TEST(FillJob, LongAnswerHoldsTheSolidsOneThreadSends) {
  std::mt19937_64 rng(5);
  std::vector<TTriangleField> pz;
  for (int i = 0; i < 70000; ++i) {
    const double x = static_cast<double>(rng() % 100000) / 8, y = static_cast<double>(rng() % 100000) / 8;
    pz.push_back({{x, y, 0}, {x + 1.5, y, 0}, {x, i % 97 == 0 ? y : y + 0.25, 0}});
  }
  for (const char16_t separator : {u'.', u',', u'\u066B'}) {
    const SeparatorScope scope(separator);
    TJGdata one;
    for (const TTriangleField& t : pz) one.S_Solid3(t.p1.x, t.p1.y, t.p2.x, t.p2.y, t.p3.x, t.p3.y);
    const std::vector<std::string> expected = CommandLines(one);
    ASSERT_LT(expected.size(), pz.size());
    for (const bool curve : {false, true}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(separator) << " " << curve);
      TJGdata jg;
      QueueFillAnswer(jg, {.col = 3, .curve = curve}, static_cast<int32_t>(pz.size()), pz);
      const std::vector<std::string> lines = CommandLines(jg);
      std::vector<std::string> solids;
      std::copy_if(lines.begin(), lines.end(), std::back_inserter(solids),
                   [](const std::string& line) { return line.starts_with("sl "); });
      EXPECT_TRUE(solids == expected);
      EXPECT_EQ(lines.back(), curve ? "#" : expected.back());
    }
  }
}

// A stop while the answer is written, at its first piece, in the middle or once every piece is written,
// leaves the host the answer of a search stopped with Esc, complete, in the host's encoding, and no temporary
// file.
TEST(FillJob, StopWhileWritingLeavesTheInterruptionAnswer) {
  const std::string dir = MakeTempDir();
  const std::u16string path = PathText(dir + "/JWC_TEMP.TXT");
  std::vector<TTriangleField> pz;
  for (int i = 0; i < 70000; ++i) pz.push_back({{i * 1.0, 0, 0}, {i + 0.5, 0, 0}, {i * 1.0, 0.5, 0}});
  const std::u16string comment = u"h#[ESC]キーを押しましたので中断します。";
  for (const bool utf8 : {false, true}) {
    const auto queued = [&] {
      auto jg = std::make_unique<TJGdata>();
      jg->MojiCode = utf8;
      QueueFillAnswer(*jg, {}, static_cast<int32_t>(pz.size()), pz);
      return jg;
    };
    size_t calls = 0;
    ASSERT_EQ(WriteFillAnswer(*queued(), path, [&](size_t, size_t) { return ++calls > 0; }),
              TAnswerWrite::Written);
    ASSERT_GT(calls, 3u);
    std::string interruption;
    vokta::platform::EncodeLines(
        &comment, 1, utf8 ? vokta::platform::TextEncoding::Utf8Bom : vokta::platform::TextEncoding::Ansi,
        interruption);
    for (const size_t stopAt : {size_t{1}, calls / 2, calls}) {
      SCOPED_TRACE(stopAt);
      size_t call = 0;
      const auto jg = queued();
      EXPECT_EQ(WriteFillAnswer(*jg, path, [&](size_t, size_t) { return ++call < stopAt; }),
                TAnswerWrite::Stopped);
      EXPECT_TRUE(ReadBytes(dir + "/JWC_TEMP.TXT") == interruption);
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
      // Written again (a retry), it stays the interruption's answer.
      EXPECT_EQ(WriteFillAnswer(*jg, path, [](size_t, size_t) { return true; }), TAnswerWrite::Written);
      EXPECT_TRUE(ReadBytes(dir + "/JWC_TEMP.TXT") == interruption);
    }
  }
  RemoveTree(dir);
}

}  // namespace
