// fill-tool: the smallest tool built on Vokta's libraries, the way another project's build brings them in.
// It answers a transfer file as the fill dialog does on OK with colour-list index 2 and no option ticked.
//
//   fill-tool FILE
//
// Exit status: 0 answer written; 1 no triangle (the file stays as the host wrote it); 2 usage error or failed
// write.
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

// [snippet includes]
#include <vokta/exchange/JwwGaibu.h>
#include <vokta/fill/FillJob.h>
#include <vokta/platform/Platform.h>
// [end snippet]

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fill-tool FILE\n";
    return 2;
  }
  const std::u16string path = vokta::platform::Utf8ToUtf16(argv[1]);
  // [snippet fill]
  TJGdata jg;
  if (const vokta::TExchangeResult read = jg.ReadTransferFile(path); !read) {
    std::cerr << "fill-tool: cannot use " << argv[1] << ": " << read.description() << '\n';
    return 2;
  }
  jg.S_Init();
  int32_t count = 0;
  std::vector<TTriangleField> triangles;
  if (SearchForFill(jg, count, triangles) != TFillOutcome::Found) return 1;
  QueueFillAnswer(jg, TFillChoice{.col = 2}, count, triangles);
  if (const vokta::TExchangeResult written = jg.WriteTempFile(path); !written) {
    std::cerr << "fill-tool: cannot write " << argv[1] << ": " << written.description() << '\n';
    return 2;
  }
  return 0;
  // [end snippet]
}
