/*
 * Implements the shared test helpers on top of the platform layer: UTF-8 and UTF-16 conversion,
 * path text for sample drawings, fresh temporary folders, and whole-file byte reads and writes.
 * SamplePath goes through PathText, so on Windows builds a Unix-rooted samples folder gets the Z:
 * prefix before conversion. A folder from MakeTempDir stays until the caller passes it to
 * RemoveTree, which ignores errors.
 */
#include "TestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/Platform.h"

std::u16string U(std::string_view utf8) {
  return vokta::platform::Utf8ToUtf16(utf8);
}

std::string N(std::u16string_view text) {
  return vokta::platform::Utf16ToUtf8(text);
}

std::u16string PathText(const std::string& path) {
#ifdef _WIN32
  // Wine maps the Unix root to drive Z:.
  if (!path.empty() && path[0] == '/') return U("Z:" + path);
#endif
  return U(path);
}

std::u16string SamplePath(std::string_view name) {
  return PathText(std::string(VOKTA_SAMPLES_DIR) + "/" + std::string(name));
}

std::string MakeTempDir() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  // Loops until create_directory reports that it made the folder, so a taken name or any error
  // just draws another random name.
  for (;;) {
    auto dir = std::filesystem::temp_directory_path() / ("vokta-test-" + std::to_string(random()));
    std::error_code error;
    if (std::filesystem::create_directory(dir, error)) return dir.generic_string();
  }
}

void RemoveTree(const std::string& path) {
  std::error_code error;
  std::filesystem::remove_all(path, error);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
