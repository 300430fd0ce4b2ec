// Reading a file in the ANSI code page a line at a time: whether the code page in use allows it, learnt once
// per code page by asking its decoder, and the decoding of one line.
#include <atomic>
#include <cstdint>

#include "platform/Platform.h"
#include "platform/PlatformInternal.h"

namespace vokta::platform {
namespace {

using internal::AnsiPiece;

bool IsBreak(char16_t c) {
  return c == u'\r' || c == u'\n';
}

bool HoldsBreak(std::u16string_view text) {
  return text.find_first_of(u"\r\n") != std::u16string_view::npos;
}

// A character that begins with `lead` ends within two bytes, never takes a CR or LF as its second byte and
// never decodes to a line break or to more than two code units.
bool PairsStayInLine(char lead, std::u16string& out) {
  for (int second = 0; second < 256; ++second) {
    const char pair[2] = {lead, static_cast<char>(second)};
    switch (internal::DecodeAnsiAlone(std::string_view(pair, 2), out)) {
      case AnsiPiece::Character:
        if (IsBreak(static_cast<char16_t>(second)) || out.empty() || out.size() > 2 || HoldsBreak(out))
          return false;
        break;
      case AnsiPiece::Invalid:
        break;
      case AnsiPiece::Incomplete:  // a character of three bytes or more: not looked into
      case AnsiPiece::Unusual:
        return false;
    }
  }
  return true;
}

// What a line break behind `byte` does to its decoding: nothing, when the whole decoder turns `byte` and a
// following CR or LF into what it gives for `byte` at the end of the bytes, then the break.
bool BreakEndsCharacter(char byte) {
  const std::u16string alone = AnsiToUtf16(std::string_view(&byte, 1));
  for (const char brk : {'\r', '\n'}) {
    const char pair[2] = {byte, brk};
    if (AnsiToUtf16(std::string_view(pair, 2)) != alone + static_cast<char16_t>(brk)) return false;
  }
  return true;
}

// A line decoded alone gives the characters that the whole file's decoding gives for it when the decoder
// reads characters left to right, each from its own bytes (keeping nothing back and no state from one to
// the next), and a CR or LF is always a character of its own that ends whatever began before it. Asked byte
// by byte, and for every byte that begins a longer character, byte pair by byte pair; a code page with
// characters of three bytes or more is not looked into and keeps the whole-file decoding.
internal::AnsiLineRules LearnAnsiLines() {
  internal::AnsiLineRules rules{true, true};
  std::u16string out;
  for (int value = 0; value < 256 && rules.linesAlone; ++value) {
    const char byte = static_cast<char>(value);
    const auto c = static_cast<char16_t>(value);
    const AnsiPiece piece = internal::DecodeAnsiAlone(std::string_view(&byte, 1), out);
    const bool itself = piece == AnsiPiece::Character && out.size() == 1 && out[0] == c;
    if (value < 0x80 && !itself) rules.asciiIsIdentity = false;
    // A decoder that keeps a byte back, or shifts state, on its own takes it without output.
    const bool stays = piece == AnsiPiece::Invalid ||
                       (piece == AnsiPiece::Character && out.size() == 1 && IsBreak(out[0]) == IsBreak(c)) ||
                       (piece == AnsiPiece::Incomplete && !IsBreak(c) && PairsStayInLine(byte, out));
    rules.linesAlone = stays && (!IsBreak(c) || itself) && BreakEndsCharacter(byte);
  }
  rules.asciiIsIdentity = rules.asciiIsIdentity && rules.linesAlone;
  return rules;
}

// The code page last asked about (its AnsiCodePageId) and its rules: bit 0 linesAlone, bit 1
// asciiIsIdentity, the id above them; 0 before the first question.
std::atomic<uint64_t> g_learnt{0};

}  // namespace

internal::AnsiLineRules internal::AnsiLines() {
  const uint64_t id = AnsiCodePageId();
  uint64_t learnt = g_learnt.load(std::memory_order_acquire);
  if (learnt >> 2 != id) {
    const AnsiLineRules rules = LearnAnsiLines();
    learnt = id << 2 | (rules.asciiIsIdentity ? 2u : 0u) | (rules.linesAlone ? 1u : 0u);
    g_learnt.store(learnt, std::memory_order_release);
  }
  return AnsiLineRules{(learnt & 1) != 0, (learnt & 2) != 0};
}

void internal::DecodeAnsiLine(std::string_view line, bool widenAscii, std::u16string& out) {
  if (widenAscii) {
    // One pass that widens and tests together; a line that holds another byte is decoded anew.
    out.resize(line.size());
    char16_t* const o = out.data();
    unsigned char bits = 0;
    for (size_t i = 0; i < line.size(); ++i) {
      const auto b = static_cast<unsigned char>(line[i]);
      bits |= b;
      o[i] = b;
    }
    if (bits < 0x80) return;
  }
  AnsiToUtf16Into(line, out);
}

}  // namespace vokta::platform
