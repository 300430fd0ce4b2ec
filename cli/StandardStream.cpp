/*
 * Output is gathered in pending_ and written once at least kChunk bytes have built up. A partial
 * write stops before a cut-off UTF-8 sequence, while sync, which the destructor also calls, writes
 * everything.
 */
#include "cli/StandardStream.h"

namespace {

constexpr size_t kChunk = 1 << 16;  // bytes gathered before a write

// The length of `bytes` without a UTF-8 sequence cut off at its end.
size_t WholeCharacters(const std::string& bytes) {
  size_t end = bytes.size();
  // For bytes ending E3 81, the byte at back=1 is a continuation. At back=2, E3 starts a 3-byte
  // sequence longer than 2, so both bytes wait.
  for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const auto c = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (length > back) end = bytes.size() - back;
    break;
  }
  return end;
}

}  // namespace

StandardStreamBuffer::int_type StandardStreamBuffer::overflow(int_type c) {
  // An end-of-file value appends nothing and reports success.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  pending_ += traits_type::to_char_type(c);
  if (pending_.size() >= kChunk && !Drain(false)) return traits_type::eof();
  return c;
}

std::streamsize StandardStreamBuffer::xsputn(const char* s, std::streamsize n) {
  pending_.append(s, static_cast<size_t>(n));
  if (pending_.size() >= kChunk && !Drain(false)) return 0;
  return n;
}

int StandardStreamBuffer::sync() {
  return Drain(true) ? 0 : -1;
}

bool StandardStreamBuffer::Drain(bool everything) {
  const size_t length = everything ? pending_.size() : WholeCharacters(pending_);
  if (length == 0) return true;
  const bool written =
      vokta::platform::WriteStandard(stream_, std::string_view(pending_).substr(0, length), data_);
  // The bytes are erased even when the write fails, so they are dropped rather than retried.
  pending_.erase(0, length);
  return written;
}
