// Points within the same-point rule of each other, made one.
#pragma once

#include <cstdint>
#include <vector>

#include "Predicates.h"

namespace areas {

// Points within the same-point rule of each other, one cluster each (chained: a point near two others joins
// them). A cluster stands for its smallest point. `ids` gives each point's cluster, `representatives` the
// clusters' points in ascending order.
struct TClusters {
  std::vector<TPoint> representatives;
  std::vector<int32_t> ids;
};
TClusters Cluster(const std::vector<TPoint>& points);

}  // namespace areas
