// What became of reading a transfer file or writing an answer: a small value that says why it failed and,
// for reading, where it stopped. The library's own calls return it; the Boolean calls of the exchange
// (OpenTempFile, SaveTempFile) are wrappers that drop it.
#pragma once

#include <cstdint>
#include <string>

namespace vokta {

enum class TExchangeStatus {
  Ok,
  Missing,           // no such file, a folder on the way is missing, or a link leads nowhere
  NotAFile,          // a folder, a device or a pipe stands there
  AccessDenied,      // the system refuses this user
  ReadOnly,          // the file is marked read-only, or the disk is mounted read-only
  InUse,             // another program holds the file
  DiskFull,          // no room left on the disk, or the user's quota is spent
  NameTooLong,       // the name, or the whole path, is longer than the system allows
  BadName,           // empty, with a NUL, or with characters the system does not allow in names
  NotATransferFile,  // the bytes are something else (a program, a text); an answer is never written over it
  OutOfMemory,       // the model or the answer did not fit; the model is left at its defaults
  Interrupted,       // an interrupt stopped the write before the file was replaced; it is as it was
  Other,             // anything else; systemText says what
};

enum class TLanguage { English, Japanese };

struct TExchangeResult {
  TExchangeStatus status = TExchangeStatus::Ok;
  // Where reading stopped: the 1-based line and the offset of its first byte in the file. Both 0 when it
  // never got to the file's content (the file could not be opened) and for writing.
  int64_t line = 0;
  int64_t byte = 0;
  std::string systemText;  // for Other: the system's own description of the error (UTF-8)

  bool ok() const { return status == TExchangeStatus::Ok; }
  explicit operator bool() const { return ok(); }
  // The reason as a sentence fragment in UTF-8, to follow "cannot read NAME: " (English) or a message's
  // first line (Japanese); with the line for a read that stopped inside the file.
  std::string description(TLanguage language = TLanguage::English) const;
};

}  // namespace vokta
