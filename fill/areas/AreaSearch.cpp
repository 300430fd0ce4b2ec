/*
 * Runs noding, triangulation and face extraction in a row, and takes the open ends from the noded
 * graph's vertices of degree one.
 */
#include "fill/areas/AreaSearch.h"

#include "fill/areas/Triangulation.h"

namespace areas {
namespace {

std::vector<TPoint> OpenEnds(const TGraph& graph) {
  std::vector<int32_t> degree(graph.vertices.size(), 0);
  for (const auto& [u, v] : graph.edges) ++degree[u], ++degree[v];
  std::vector<TPoint> ends;
  for (size_t i = 0; i < degree.size(); ++i)
    if (degree[i] == 1) ends.push_back(graph.vertices[i]);
  return ends;
}

}  // namespace

bool SearchAreas(const std::vector<TSegment>& segments, TAreaSearch& found, TInterrupt& interrupt,
                 bool shapes) {
  // Cleared first so that any false return leaves it empty; the result is moved in only once every
  // step has passed.
  found = {};
  TGraph graph;
  if (!Node(segments, graph, interrupt)) return false;
  TAreaSearch result;
  result.openEnds = OpenEnds(graph);
  if (!graph.edges.empty()) {
    TTriangulation triangulation;
    if (!triangulation.Build(graph, interrupt)) return false;
    // Emptied before the faces are built, which read only the triangulation.
    graph = {};
    result.faces = FacesOf(triangulation, shapes);
  }
  found = std::move(result);
  return true;
}

}  // namespace areas
