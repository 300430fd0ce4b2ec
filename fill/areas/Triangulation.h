// The constrained Delaunay triangulation of a planar graph: every vertex, every edge kept as a constraint,
// the rest Delaunay. Three far corners enclose it all, so that every triangle outside the graph's bounded
// faces is one that touches them or that the flood of the outer face reaches.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Interrupt.h"
#include "Noding.h"
#include "Predicates.h"

namespace areas {

// Corners counter-clockwise; neighbour[i] and fixed[i] belong to the side opposite corner i (fixed: a side
// that is an edge of the graph). -1: no neighbour.
struct TTriangle {
  int32_t corner[3];
  int32_t neighbour[3];
  bool fixed[3];
};

// The corner after and before corner i of a triangle, counter-clockwise.
inline int Next(int i) {
  return i == 2 ? 0 : i + 1;
}
inline int Previous(int i) {
  return i == 0 ? 2 : i - 1;
}

class TTriangulation {
 public:
  // False when Esc stopped it. A graph edge that crosses another (the noding's rounding can leave such a
  // pair in freak cases) stays out of the constraints; every other edge becomes a side.
  bool Build(const TGraph& graph, TInterrupt& interrupt);

  const std::vector<TTriangle>& Triangles() const { return triangles_; }
  TPoint Point(int32_t vertex) const { return points_[vertex]; }
  // The far corners are the last three vertices.
  bool IsFar(int32_t vertex) const { return vertex >= realVertices_; }

 private:
  using TEdge = std::pair<int32_t, int32_t>;
  struct TSide {
    int32_t triangle;
    int side;  // the index of the corner opposite it
  };

  void Enclose(const std::vector<TPoint>& vertices);
  int32_t Locate(TPoint p, int32_t start);
  void Insert(int32_t vertex, int32_t near);
  void InsertInside(int32_t t, int32_t p);
  void InsertOnSide(int32_t t, int i, int32_t p);
  void Flip(int32_t t, int i);
  void Legalize(std::vector<TSide>& pending);
  void Repoint(int32_t triangle, int32_t from, int32_t to);
  int Across(int32_t triangle, int32_t from) const;
  bool FindSide(int32_t x, int32_t y, TSide& side) const;
  bool Constrain(int32_t a, int32_t b, TInterrupt& interrupt);
  bool Crossed(int32_t a, int32_t b, std::vector<TEdge>& crossed, int32_t& onTheWay) const;
  bool FlipAway(int32_t a, int32_t b, std::vector<TEdge> crossed, std::vector<TEdge>& made);
  void MakeDelaunay(int32_t a, int32_t b, std::vector<TEdge>& made);
  void Fix(int32_t a, int32_t b);

  std::vector<TPoint> points_;
  std::vector<TTriangle> triangles_;
  static constexpr int32_t kNotInserted = -1;
  std::vector<int32_t> around_;  // a triangle at each vertex, or kNotInserted
  int32_t realVertices_ = 0;
  uint64_t random_ = 0x9e3779b97f4a7c15u;
};

}  // namespace areas
