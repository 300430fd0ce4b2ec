// vokta-area-report: what the area fill finds in a transfer file, for a tool that wants the areas themselves
// rather than the fill dialog's answer.
//
//   vokta-area-report FILE
//
// Prints each area's size, its islands and its triangles, then the open ends. Exit status: 0 some area
// found; 1 none or Esc; 2 usage error.
#include <cstdio>
#include <string>

#include <vokta/fill/AreaFill.h>
#include <vokta/platform/Platform.h>

namespace {

double Area(const std::vector<T1pField>& ring) {
  double twice = 0.0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const T1pField& a = ring[i];
    const T1pField& b = ring[(i + 1) % ring.size()];
    twice += a.x * b.y - a.y * b.x;
  }
  return twice / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: vokta-area-report FILE\n", stderr);
    return 2;
  }
  // [snippet areas]
  TJGdata jg;
  jg.OpenTempFile(vokta::platform::Utf8ToUtf16(argv[1]));
  TAreaFillResult found;
  if (!FindAreasIn(jg, found)) return 1;  // Esc
  for (const TFillArea& area : found.areas) {
    double size = Area(area.outer);                                // counter-clockwise: positive
    for (const auto& island : area.islands) size += Area(island);  // clockwise: negative
    std::printf("area %.6g with %zu islands in %zu triangles\n", size, area.islands.size(),
                area.triangles.size());
  }
  for (const T1pField& end : found.openEnds) std::printf("open end at %.6g %.6g\n", end.x, end.y);
  // [end snippet]
  return found.areas.empty() ? 1 : 0;
}
