// The filters' error bounds and the exact arithmetic (sums and products of doubles kept as non-overlapping
// expansions) follow Shewchuk, "Adaptive Precision Floating-Point Arithmetic and Fast Robust Geometric
// Predicates" (1997). The exact stage is the plain one, without the paper's intermediate stages: it runs only
// on nearly collinear points, where its speed does not matter.
#include "fill/areas/Predicates.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace areas {
namespace {

constexpr double kEpsilon = 0x1p-53;
constexpr double kOrientationBound = (3.0 + 16.0 * kEpsilon) * kEpsilon;
constexpr double kInCircleBound = (10.0 + 96.0 * kEpsilon) * kEpsilon;

// Components in increasing magnitude, no zero among them; their exact sum is the value.
using TExpansion = std::vector<double>;

void TwoSum(double a, double b, double& sum, double& error) {
  sum = a + b;
  const double bVirtual = sum - a;
  const double aVirtual = sum - bVirtual;
  error = (a - aVirtual) + (b - bVirtual);
}

// Dekker's split and product: no fused multiply-add needed, so every compiler gives the same bits.
void Split(double a, double& high, double& low) {
  const double c = 134217729.0 * a;  // 2^27 + 1
  high = c - (c - a);
  low = a - high;
}

void TwoProduct(double a, double b, double& product, double& error) {
  product = a * b;
  double aHigh, aLow, bHigh, bLow;
  Split(a, aHigh, aLow);
  Split(b, bHigh, bLow);
  error = aLow * bLow - (((product - aHigh * bHigh) - aLow * bHigh) - aHigh * bLow);
}

TExpansion Difference(double a, double b) {
  double sum, error;
  TwoSum(a, -b, sum, error);
  TExpansion e;
  if (error != 0.0) e.push_back(error);
  if (sum != 0.0) e.push_back(sum);
  return e;
}

// The paper's fast expansion sum: the components of both merged by magnitude, then summed from the smallest
// up, each step's error kept (exact under round-to-nearest-even).
TExpansion Add(const TExpansion& e, const TExpansion& f) {
  TExpansion g(e.size() + f.size());
  std::merge(e.begin(), e.end(), f.begin(), f.end(), g.begin(),
             [](double a, double b) { return std::fabs(a) < std::fabs(b); });
  TExpansion h;
  if (g.empty()) return h;
  h.reserve(g.size());
  double q = g[0];
  for (size_t i = 1; i < g.size(); ++i) {
    double sum, error;
    TwoSum(q, g[i], sum, error);
    if (error != 0.0) h.push_back(error);
    q = sum;
  }
  if (q != 0.0) h.push_back(q);
  return h;
}

TExpansion Scale(const TExpansion& e, double b) {
  TExpansion h;
  if (e.empty() || b == 0.0) return h;
  double q, error;
  TwoProduct(e[0], b, q, error);
  if (error != 0.0) h.push_back(error);
  for (size_t i = 1; i < e.size(); ++i) {
    double product, productError, sum;
    TwoProduct(e[i], b, product, productError);
    TwoSum(q, productError, sum, error);
    if (error != 0.0) h.push_back(error);
    TwoSum(product, sum, q, error);
    if (error != 0.0) h.push_back(error);
  }
  if (q != 0.0) h.push_back(q);
  return h;
}

TExpansion Multiply(const TExpansion& e, const TExpansion& f) {
  TExpansion product;
  for (double b : f) product = Add(product, Scale(e, b));
  return product;
}

TExpansion Negate(TExpansion e) {
  for (double& component : e) component = -component;
  return e;
}

int Sign(const TExpansion& e) {
  if (e.empty()) return 0;
  return e.back() > 0.0 ? 1 : -1;
}

int Sign(double value) {
  return value > 0.0 ? 1 : (value < 0.0 ? -1 : 0);
}

// (a - c) x (b - c), exactly.
TExpansion Cross(TPoint a, TPoint b, TPoint c) {
  const TExpansion left = Multiply(Difference(a.x, c.x), Difference(b.y, c.y));
  const TExpansion right = Multiply(Difference(a.y, c.y), Difference(b.x, c.x));
  return Add(left, Negate(right));
}

}  // namespace

int Orientation(TPoint a, TPoint b, TPoint c) {
  const double left = (a.x - c.x) * (b.y - c.y);
  const double right = (a.y - c.y) * (b.x - c.x);
  const double determinant = left - right;
  const double bound = kOrientationBound * (std::fabs(left) + std::fabs(right));
  if (determinant > bound || -determinant > bound) return Sign(determinant);
  return Sign(Cross(a, b, c));
}

bool SurelyInCircle(TPoint a, TPoint b, TPoint c, TPoint d) {
  const double adx = a.x - d.x, ady = a.y - d.y;
  const double bdx = b.x - d.x, bdy = b.y - d.y;
  const double cdx = c.x - d.x, cdy = c.y - d.y;
  const double bc = bdx * cdy, cb = cdx * bdy, ca = cdx * ady, ac = adx * cdy, ab = adx * bdy, ba = bdx * ady;
  const double aLift = adx * adx + ady * ady, bLift = bdx * bdx + bdy * bdy, cLift = cdx * cdx + cdy * cdy;
  const double determinant = aLift * (bc - cb) + bLift * (ca - ac) + cLift * (ab - ba);
  const double permanent = (std::fabs(bc) + std::fabs(cb)) * aLift + (std::fabs(ca) + std::fabs(ac)) * bLift +
                           (std::fabs(ab) + std::fabs(ba)) * cLift;
  return determinant > kInCircleBound * permanent;
}

}  // namespace areas
