// std::ostream buffers over standard output and error that hand whole UTF-8 characters to
// vokta::platform::WriteStandard, so that a Windows console shows messages, paths and texts as they are.
#pragma once

#include <streambuf>
#include <string>

#include "platform/Console.h"

class StandardStreamBuffer : public std::streambuf {
 public:
  // `data`: the stream carries a document (JSON, SVG) whose bytes stay UTF-8 in a file or pipe.
  StandardStreamBuffer(vokta::platform::StandardStream stream, bool data) : stream_(stream), data_(data) {}
  StandardStreamBuffer(const StandardStreamBuffer&) = delete;
  StandardStreamBuffer& operator=(const StandardStreamBuffer&) = delete;
  ~StandardStreamBuffer() override { sync(); }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  // Writes what is pending up to the last whole character (all of it when `everything`).
  bool Drain(bool everything);

  vokta::platform::StandardStream stream_;
  bool data_;
  std::string pending_;
};
