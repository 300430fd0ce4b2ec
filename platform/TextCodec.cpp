// The portable conversions between UTF-8, UTF-16 and the encoded lines of a text file. The ANSI code page
// needs the system and lives in the OS parts.
#include <cstdint>

#include "platform/Platform.h"
#include "platform/PlatformInternal.h"

namespace vokta::platform {
namespace {

constexpr char16_t kReplacement = u'\uFFFD';
// The ANSI lines are converted in batches of about this many code units: few calls, little extra memory.
constexpr size_t kAnsiBatch = size_t{1} << 16;

using internal::IsHighSurrogate;
using internal::IsLowSurrogate;

// The lead byte of a UTF-8 sequence: how many continuation bytes follow, the bits it carries and the range
// that its first continuation byte must lie in (which excludes overlong forms, surrogates and values beyond
// U+10FFFF). False for a byte that cannot start a sequence.
bool ReadLeadByte(uint8_t b, int& follow, uint32_t& code, uint8_t& low, uint8_t& high) {
  low = 0x80;
  high = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    follow = 1;
    code = b & 0x1Fu;
  } else if (b >= 0xE0 && b <= 0xEF) {
    follow = 2;
    code = b & 0x0Fu;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    follow = 3;
    code = b & 0x07u;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return false;
  }
  return true;
}

void AppendUtf8(std::u16string_view text, std::string& out) {
  const auto put = [&out](uint32_t v) { out.push_back(static_cast<char>(v)); };
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c < 0x80) {
      put(c);
      continue;
    }
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      c = internal::CombineSurrogates(c, text[++i]);
    } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
      c = kReplacement;
    }
    if (c < 0x800) {
      put(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
      put(0xE0 | (c >> 12));
      put(0x80 | ((c >> 6) & 0x3F));
    } else {
      put(0xF0 | (c >> 18));
      put(0x80 | ((c >> 12) & 0x3F));
      put(0x80 | ((c >> 6) & 0x3F));
    }
    put(0x80 | (c & 0x3F));
  }
}

void AppendUtf16Units(std::u16string_view text, bool bigEndian, std::string& out) {
  for (const char16_t c : text) {
    const char high = static_cast<char>(c >> 8);
    const char low = static_cast<char>(c & 0xFF);
    out.push_back(bigEndian ? high : low);
    out.push_back(bigEndian ? low : high);
  }
}

}  // namespace

// Each maximal subpart of an ill-formed sequence (the longest start of a valid sequence, or else one byte)
// becomes one U+FFFD, as Unicode recommends; decoding resumes at the byte that broke the sequence.
std::u16string Utf8ToUtf16(std::string_view bytes) {
  std::u16string out(bytes.size(), u'\0');  // never more units than bytes
  char16_t* o = out.data();
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n) {
    const auto b = static_cast<uint8_t>(bytes[i++]);
    if (b < 0x80) {
      *o++ = b;
      continue;
    }
    int follow = 0;
    uint32_t code = 0;
    uint8_t low = 0;
    uint8_t high = 0;
    bool valid = ReadLeadByte(b, follow, code, low, high);
    for (; valid && follow > 0; --follow) {
      const auto c = i < n ? static_cast<uint8_t>(bytes[i]) : uint8_t{0};
      valid = i < n && c >= low && c <= high;
      if (!valid) break;  // the breaking byte starts anew
      code = (code << 6) | (c & 0x3Fu);
      low = 0x80;
      high = 0xBF;
      ++i;
    }
    if (valid) {
      o = internal::PutCodePoint(code, o);
    } else {
      *o++ = kReplacement;
    }
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendUtf8(text, out);
  return out;
}

std::u16string Utf16BytesToUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string out((bytes.size() + 1) / 2, kReplacement);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<uint8_t>(bytes[i]);
    const auto second = static_cast<uint8_t>(bytes[i + 1]);
    out[i / 2] = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  }
  return out;
}

namespace {

// Appends `line` as single bytes when every unit is ASCII; otherwise appends nothing and returns false.
bool AppendIfAscii(std::u16string_view line, std::string& out) {
  // One branch-free pass that copies and tests together (it vectorises); a line that fails is taken back.
  const size_t at = out.size();
  out.resize(at + line.size());
  char* o = out.data() + at;
  char16_t bits = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    bits |= line[i];
    o[i] = static_cast<char>(line[i]);
  }
  if (bits < 0x80) return true;
  out.resize(at);
  return false;
}

}  // namespace

void internal::AppendByteOrderMark(TextEncoding encoding, std::string& out) {
  if (encoding == TextEncoding::Utf8Bom) out += "\xEF\xBB\xBF";
  if (encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE) {
    AppendUtf16Units(u"\uFEFF", encoding == TextEncoding::Utf16BE, out);
  }
}

void internal::AppendEncodedAscii(std::string_view ascii, TextEncoding encoding, std::string& out) {
  if (encoding != TextEncoding::Utf16LE && encoding != TextEncoding::Utf16BE) return void(out += ascii);
  const bool bigEndian = encoding == TextEncoding::Utf16BE;
  out.reserve(out.size() + 2 * ascii.size());
  for (const char c : ascii) {
    out.push_back(bigEndian ? '\0' : c);
    out.push_back(bigEndian ? c : '\0');
  }
}

void internal::AppendEncodedLines(const std::u16string* lines, size_t count, TextEncoding encoding,
                                  std::string& out) {
  size_t units = 0;
  for (size_t i = 0; i < count; ++i) units += lines[i].size() + 2;
  switch (encoding) {
    case TextEncoding::Utf8Bom:
      out.reserve(out.size() + units);
      for (size_t i = 0; i < count; ++i) {
        if (!AppendIfAscii(lines[i], out)) AppendUtf8(lines[i], out);
        out += "\r\n";
      }
      return;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
      const bool bigEndian = encoding == TextEncoding::Utf16BE;
      out.reserve(out.size() + 2 * units);
      for (size_t i = 0; i < count; ++i) {
        AppendUtf16Units(lines[i], bigEndian, out);
        AppendUtf16Units(u"\r\n", bigEndian, out);
      }
      return;
    }
    case TextEncoding::Ansi: {
      // Whole lines go together, so no surrogate pair is ever split between two batches.
      out.reserve(out.size() + units);
      std::u16string batch;
      // Pure ASCII lines (most commands) are the same bytes in every ANSI code page: they skip the converter
      // unless converted text is pending ahead of them.
      for (size_t i = 0; i < count; ++i) {
        if (!batch.empty() || !AppendIfAscii(lines[i], out)) {
          batch += lines[i];
          batch += u"\r\n";
        } else {
          out += "\r\n";
        }
        if (!batch.empty() && (batch.size() >= kAnsiBatch || i + 1 == count)) {
          out += Utf16ToAnsi(batch);
          batch.clear();
        }
      }
      return;
    }
  }
}

void EncodeLines(const std::u16string* lines, size_t count, TextEncoding encoding, std::string& out) {
  internal::AppendByteOrderMark(encoding, out);
  internal::AppendEncodedLines(lines, count, encoding, out);
}

}  // namespace vokta::platform
