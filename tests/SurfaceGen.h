// Triangulated surfaces for the triangle search's tests and benchmark: a jittered grid whose squares are
// split by a random diagonal, its lines in random order and random direction, with a few lines sent twice, as
// a host sends a selected mesh.
#pragma once

#include <algorithm>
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

}  // namespace surface
