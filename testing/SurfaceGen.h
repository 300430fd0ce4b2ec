// Models for the triangle search's tests and benchmark: triangulated surfaces (a jittered grid whose squares
// are split by a random diagonal, its lines in random order and random direction, with a few lines sent
// twice, as a host sends a selected mesh), and hostile drawings that make a search that is careless about
// copies, crowded points or its hash slower than the plain loop.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "exchange/JwwGaibu.h"

namespace surface {

inline double Unit(std::mt19937_64& rng) {
  return static_cast<double>(rng() >> 11) * 0x1p-53;
}

// Replaces the model's lines by a surface of about `lines` lines (squares of 10 units, corners moved by up to
// 3 units) with `duplicates` of them repeated.
inline void Make(TJGdata& jg, int32_t lines, int32_t duplicates, uint64_t seed) {
  std::mt19937_64 rng(seed);
  const int32_t g = std::max(1, static_cast<int32_t>(std::lround(std::sqrt(lines / 3.0))));
  std::vector<std::pair<double, double>> corner((g + 1) * (g + 1));
  for (int32_t r = 0; r <= g; ++r) {
    for (int32_t c = 0; c <= g; ++c) {
      corner[r * (g + 1) + c] = {c * 10.0 + 6.0 * Unit(rng) - 3.0, r * 10.0 + 6.0 * Unit(rng) - 3.0};
    }
  }
  std::vector<std::pair<int32_t, int32_t>> edges;
  auto at = [g](int32_t r, int32_t c) { return r * (g + 1) + c; };
  for (int32_t r = 0; r <= g; ++r) {
    for (int32_t c = 0; c <= g; ++c) {
      if (c < g) edges.emplace_back(at(r, c), at(r, c + 1));
      if (r < g) edges.emplace_back(at(r, c), at(r + 1, c));
      if (r < g && c < g) {
        if (rng() & 1) {
          edges.emplace_back(at(r, c), at(r + 1, c + 1));
        } else {
          edges.emplace_back(at(r, c + 1), at(r + 1, c));
        }
      }
    }
  }
  for (int32_t d = 0; d < duplicates; ++d) edges.push_back(edges[rng() % edges.size()]);
  std::shuffle(edges.begin(), edges.end(), rng);
  jg.EntLine.assign(edges.size(), TJwwEntLine{});
  jg.EntLineN = static_cast<int32_t>(edges.size());
  for (size_t e = 0; e < edges.size(); ++e) {
    auto [a, b] = edges[e];
    if (rng() & 1) std::swap(a, b);
    TJwwEntLine& l = jg.EntLine[e];
    l.x1 = corner[a].first;
    l.y1 = corner[a].second;
    l.x2 = corner[b].first;
    l.y2 = corner[b].second;
  }
}

// Every line of the model drawn once more, reversed, the copies after the originals.
inline void DrawTwice(TJGdata& jg) {
  const int32_t n = jg.EntLineN;
  jg.EntLine.resize(2 * static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    TJwwEntLine copy = jg.EntLine[i];
    std::swap(copy.x1, copy.x2);
    std::swap(copy.y1, copy.y2);
    jg.EntLine[n + i] = copy;
  }
  jg.EntLineN = 2 * n;
}

inline void Add(TJGdata& jg, double x1, double y1, double x2, double y2) {
  TJwwEntLine l;
  l.x1 = x1;
  l.y1 = y1;
  l.x2 = x2;
  l.y2 = y2;
  jg.EntLine.push_back(l);
  jg.EntLineN = static_cast<int32_t>(jg.EntLine.size());
}

// One triangle whose three sides are each drawn `copies` times, side after side, its corners at `offset`
// from (0, 0), (10, 0), (0, 10). An offset of 2^-25 put the corners on the cell edges of an index whose
// cells are 2^-24 wide and shifted by half a cell.
inline TJGdata CopiedTriangle(int32_t copies, double offset) {
  TJGdata jg;
  const double o = offset;
  for (const auto& [x1, y1, x2, y2] :
       {std::array<double, 4>{o, o, 10 + o, o}, {10 + o, o, o, 10 + o}, {o, 10 + o, o, o}}) {
    for (int32_t c = 0; c < copies; ++c) Add(jg, x1, y1, x2, y2);
  }
  return jg;
}

// `lines` lines end to end on one straight line, apart by a gap, whose end points lie in cells (cx, cy) that
// step by (F, -F * 0x9E3779B97F4A7C15 mod 2^64) cells of 2^-24 units, F the Fibonacci number 102,334,155. An
// unkeyed hash of cx * 0x9E3779B97F4A7C15 + cy gives all these cells the same value.
inline TJGdata CollidingCells(int32_t lines) {
  TJGdata jg;
  constexpr int64_t kStepX = 102'334'155;
  const auto stepY = static_cast<int64_t>(uint64_t{0} - uint64_t{kStepX} * 0x9E3779B97F4A7C15ULL);
  for (int32_t l = 0; l < lines; ++l) {
    const auto at = [&](int64_t t) {
      return std::array<double, 2>{static_cast<double>(t * kStepX) * 0x1p-24,
                                   static_cast<double>(t * stepY) * 0x1p-24};
    };
    const auto a = at(2 * l), b = at(2 * l + 1);
    Add(jg, a[0], a[1], b[0], b[1]);
  }
  return jg;
}

// `spokes` lines from one hub out to a circle, every other one drawn inwards, with no line along the circle.
inline TJGdata Spokes(int32_t spokes) {
  TJGdata jg;
  for (int32_t s = 0; s < spokes; ++s) {
    const double a = s * (6.283185307179586 / spokes);
    const double x = 1000 * std::cos(a), y = 1000 * std::sin(a);
    if (s % 2 == 0) {
      Add(jg, 0, 0, x, y);
    } else {
      Add(jg, x, y, 0, 0);
    }
  }
  return jg;
}

// Three crowded corners joined in a path that fails to close: `lines` / 3 lines each from A to B, from B to C
// and from C back to a point 1.5e-10 beside A (not the same point), every line's inner ends moved apart by
// steps of 1e-14, so that no line is a copy of another and every pair meets within the tolerance.
inline TJGdata NearlyClosed(int32_t lines) {
  TJGdata jg;
  const int32_t each = lines / 3;
  for (int32_t l = 0; l < each; ++l) {
    const double d = l * 1e-14;
    Add(jg, 0, 0, 10 + d, d);
    Add(jg, 10 - d, d, d, 10 + d);
    Add(jg, -d, 10 - d, 1.5e-10, 0);
  }
  return jg;
}

// Lines from each of `side` points to each of `side` others, all in one cell of 2^-24 units, 1e-9 apart
// along x and 5e-10 apart along y: every line meets many, and no three of them close a triangle.
inline TJGdata Bipartite(int32_t side) {
  TJGdata jg;
  for (int32_t a = 0; a < side; ++a) {
    for (int32_t b = 0; b < side; ++b) {
      const double xa = 1 + (a - side / 2) * 1e-9, xb = 1 + (b - side / 2) * 1e-9;
      if ((a + b) % 2 == 0) {
        Add(jg, xa, 1, xb, 1 + 5e-10);
      } else {
        Add(jg, xb, 1 + 5e-10, xa, 1);
      }
    }
  }
  return jg;
}

// One triangle, each side drawn `copies` times with every end point moved by up to a quarter of the
// tolerance on each axis: no line is a copy of another, every pair of first and second side closes, and every
// candidate but the first is a duplicate of the one triangle stored.
inline TJGdata NearCopies(int32_t copies, uint64_t seed) {
  TJGdata jg;
  std::mt19937_64 rng(seed);
  const auto jitter = [&rng] { return (Unit(rng) - 0.5) * 0.5e-10; };
  for (const auto& [x1, y1, x2, y2] : {std::array<double, 4>{0, 0, 10, 0}, {10, 0, 0, 10}, {0, 10, 0, 0}}) {
    for (int32_t c = 0; c < copies; ++c) Add(jg, x1 + jitter(), y1 + jitter(), x2 + jitter(), y2 + jitter());
  }
  return jg;
}

// Which points of SpokesAndRims crowd into one cell of 2^-24 units, a few tolerances apart.
enum TCrowded { kHubs = 1, kRims = 2, kOwnPoints = 4 };

// `spokes` lines from a hub out to a rim point each, and from each rim point a line to a point of its own; no
// pair closes. The points named in `crowded` are spread over one cell each (distinct, but in one bucket of
// the index; hubs spread so leave each spoke from a point of its own); the others are one hub at the origin,
// rim points on a circle of radius 1000 and own points on one of radius 2000.
inline TJGdata SpokesAndRims(int32_t spokes, int crowded) {
  TJGdata jg;
  const auto side = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(spokes))));
  const double step = 4e-8 / side;  // a cell is 5.96e-8 wide, centred on whole numbers
  const auto at = [&](int kind, int32_t s, double radius, double cx, double cy) {
    if ((crowded & kind) != 0) {
      return std::array<double, 2>{cx + (s % side - side / 2) * step, cy + (s / side - side / 2) * step};
    }
    const double a = s * (6.283185307179586 / spokes);
    return std::array<double, 2>{radius * std::cos(a), radius * std::sin(a)};
  };
  for (int32_t s = 0; s < spokes; ++s) {
    const auto hub = at(kHubs, s, 0, 0, 0), rim = at(kRims, s, 1000, 1000, 0),
               own = at(kOwnPoints, s, 2000, 3000, 0);
    Add(jg, hub[0], hub[1], rim[0], rim[1]);
    Add(jg, rim[0], rim[1], own[0], own[1]);
  }
  return jg;
}

// `lines` lines whose end points all lie within the tolerance of one point, none a copy of another: every
// line meets every other at both ends, and each of them lies on the first side.
inline TJGdata Coinciding(int32_t lines, uint64_t seed) {
  TJGdata jg;
  std::mt19937_64 rng(seed);
  const auto jitter = [&rng] { return 5 + (Unit(rng) - 0.5) * 0.5e-10; };
  for (int32_t l = 0; l < lines; ++l) Add(jg, jitter(), jitter(), jitter(), jitter());
  return jg;
}

}  // namespace surface
