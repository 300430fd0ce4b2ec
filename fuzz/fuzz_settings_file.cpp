// Arbitrary bytes as the dialog's settings file: the dialog reads it when shown and writes it when closed.
// Whatever it read, what it writes has the settings file's form, and a second run reads that and writes the
// same bytes again.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "app/Unit1.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Platform.h"
#include "widgets/Widgets.h"

namespace {

std::string DatPath() {
  return fuzz::ScratchFolder() + "/vokta.dat";
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One run of the dialog, shown and cancelled; returns the settings file it left.
std::string RunDialog() {
  widgets::HeadlessBackend backend;
  TForm1 form(backend, vokta::platform::Utf8ToUtf16(fuzz::ScratchFolder() + "/vokta.exe"));
  form.FormShow();
  form.FormClose();
  return ReadAll(DatPath());
}

// The byte-order mark, then six lines each ending in CR LF, each a decimal integer (the last one 0 or 1), and
// a seventh line "1" only while the area fill is chosen.
void CheckForm(std::string_view file) {
  FUZZ_CHECK(file.substr(0, 3) == "\xEF\xBB\xBF");
  file.remove_prefix(3);
  for (int line = 1; line <= 6; ++line) {
    const size_t end = file.find("\r\n");
    FUZZ_CHECK(end != std::string_view::npos && end > 0);
    const std::string_view value = file.substr(0, end);
    FUZZ_CHECK(line < 6 ? value.find_first_not_of("-0123456789") == std::string_view::npos
                        : value == "0" || value == "1");
    file.remove_prefix(end + 2);
  }
  FUZZ_CHECK(file.empty() || file == "1\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteFile(DatPath(), std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string first = RunDialog();
  CheckForm(first);
  FUZZ_CHECK(RunDialog() == first);
  return 0;
}
