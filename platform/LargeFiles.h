// Reading large files: the text file's lines one at a time, as the exchange library's reader takes them, and
// the memory that a large read gives back. In the tree only: the installed headers do not offer them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace vokta::platform {

// A text file's lines one at a time, each as NextLine gives it from the whole file decoded by
// DecodeTextBytes. A file in the ANSI code page of kByLineFrom bytes or more, where the code page lets its
// line breaks be found in the bytes, is decoded a line at a time into one reused buffer; a smaller file, a
// file with a byte-order mark, or one in a code page that does not allow that is decoded whole first.
class TextLineReader {
 public:
  // Learning whether the code page allows it (once per process) costs about a millisecond, about what
  // decoding this many bytes at once into fresh memory costs more than decoding them a line at a time.
  static constexpr size_t kByLineFrom = size_t{1} << 19;

  explicit TextLineReader(std::string bytes);
  TextEncoding Encoding() const { return encoding_; }
  // The next line, valid until the next call; nothing once the file is used up.
  std::optional<std::u16string_view> Next();
  // The length of the line Next gave last as it is stored: in bytes when the file is decoded a line at a
  // time, else in code units. Never less than the line's length in code units.
  size_t StoredLength() const { return storedLength_; }
  // How many of the lines that Next has not given yet have a StoredLength of at least `length`.
  size_t LinesLeftOfAtLeast(size_t length) const;
  // The file's bytes when it is decoded a line at a time and a line of ASCII bytes is the same characters,
  // else nothing: a caller may then read such a line from the bytes itself and step over it with Skip.
  std::string_view AsciiLineBytes() const {
    return byLine_ && widenAscii_ ? std::string_view(bytes_) : std::string_view();
  }
  // Where the next line begins: in AsciiLineBytes when there are any.
  size_t Position() const { return at_; }
  // Whether the file is decoded a line at a time, Position and StoredLength then counting its bytes.
  bool DecodesByLine() const { return byLine_; }
  // Steps over the next line, `length` bytes and a break of `breakLength`, as Next would have given it.
  void Skip(size_t length, size_t breakLength) {
    storedLength_ = length;
    at_ += length + breakLength;
  }

 private:
  std::string bytes_;    // the file, when it is decoded a line at a time
  std::u16string text_;  // the whole file decoded, otherwise
  std::u16string line_;  // the line decoded last
  size_t at_ = 0;        // where the next line begins, in bytes_ or text_
  size_t storedLength_ = 0;
  TextEncoding encoding_ = TextEncoding::Ansi;
  bool byLine_ = false;      // decoded a line at a time
  bool widenAscii_ = false;  // a line of ASCII bytes is the same characters
};

// For a program that reads large files: from now on blocks of a mebibyte or more are mapped apart and given
// back to the system when freed. Otherwise the C library of Linux, once it has freed a file-sized block,
// serves blocks up to that size from its heap, keeps them there when they are freed, and the next large
// need (the search's tables, the answer) comes on top of them. Nothing on other systems.
void GiveBackLargeBlocks();

// Asks the system to back the part of the block at `data`, `bytes` long, that spans whole large pages with
// them: a block of tens of megabytes filled from start to end then takes a page fault per 2 MiB instead of
// one per 4 KiB (on Linux, where large pages are given to blocks that ask). Best called before the block is
// first written; nothing for a block too small, or on other systems.
void PreferLargePages(void* data, size_t bytes);

}  // namespace vokta::platform
