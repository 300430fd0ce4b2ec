// Writes a transfer file of a surface as surveys give it, the Delaunay triangulation of random points
// (testing/DelaunayGen.h), for the command-line benchmarks: the host's header, then the lines with three
// decimals and CR LF line ends. Usage: make_tin LINES FILE
#include <cstdio>
#include <cstdlib>

#include "testing/DelaunayGen.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_tin LINES FILE\n");
    return 2;
  }
  TJGdata jg;
  delaunay::Make(jg, std::atoi(argv[1]), 1);
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) return 1;
  std::fputs("hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\nlg0\r\nly0\r\nlc1\r\n", out);
  for (int32_t i = 0; i < jg.EntLineN; ++i) {
    const TJwwEntLine& l = jg.EntLine[i];
    std::fprintf(out, "%.3f %.3f %.3f %.3f\r\n", l.x1, l.y1, l.x2, l.y2);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
