/*
 * JsonWriter builds its text in buffer_ and keeps one Level per open container, recording whether
 * it is multiline and whether it has a member yet. Each key or value first goes through
 * BeginValue, which writes the comma and, in a multiline container, a line break with indentation;
 * a value right after Key skips this. The buffer goes to the stream when a container closes with
 * at least 64 KiB pending, and on Finish, Flush or destruction. AppendJsonNumber and
 * AppendJsonString format single values and are also usable without a writer.
 */
#include "cli/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace {

// 65536 bytes. It is checked only in Close, so the buffer can grow past it while one container is
// being filled.
constexpr size_t kFlushSize = 1 << 16;

void AppendHexEscape(std::string& out, char16_t unit) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

// The number of bytes depends on the code point's range. For example, U+00E9 becomes C3 A9, and
// U+1F600 becomes F0 9F 98 80.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsHighSurrogate(char16_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char16_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

void AppendJsonNumber(std::string& out, double value) {
  if (std::isnan(value)) {
    out += "\"NaN\"";
  } else if (std::isinf(value)) {
    out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  } else {
    // The shortest round-trip form is always valid JSON for a finite value ("-0", "1e+22", "5e-324").
    char text[32];
    // result.ptr marks the end of the digits; to_chars writes no terminator.
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
  }
}

void AppendJsonString(std::string& out, std::u16string_view text) {
  out += '"';
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    switch (u) {
      case u'"':
        out += "\\\"";
        continue;
      case u'\\':
        out += "\\\\";
        continue;
      case u'\b':
        out += "\\b";
        continue;
      case u'\f':
        out += "\\f";
        continue;
      case u'\n':
        out += "\\n";
        continue;
      case u'\r':
        out += "\\r";
        continue;
      case u'\t':
        out += "\\t";
        continue;
      default:
        break;
    }
    if (u < 0x20) {
      AppendHexEscape(out, u);
    } else if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
      AppendHexEscape(out, u);
    } else {
      AppendUtf8(out, u);
    }
  }
  out += '"';
}

// At top level nothing is written before a value. Inside a container, every member but the first
// gets a comma. In a multiline container, each member starts a new line indented two spaces per
// open level.
void JsonWriter::BeginValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (levels_.empty()) return;
  Level& level = levels_.back();
  if (!level.empty) buffer_ += ',';
  level.empty = false;
  if (level.multiline) {
    buffer_ += '\n';
    buffer_.append(2 * levels_.size(), ' ');
  }
}

// BeginValue runs before the new level is pushed, so the comma and indentation belong to the
// parent container.
void JsonWriter::Open(char bracket, bool multiline) {
  BeginValue();
  buffer_ += bracket;
  levels_.push_back(Level{multiline, true});
}

// The closing bracket goes on its own line, indented to the parent's depth, only when the
// container is multiline and has members. An empty one closes as "{}" or "[]".
void JsonWriter::Close(char bracket) {
  const Level level = levels_.back();
  levels_.pop_back();
  if (level.multiline && !level.empty) {
    buffer_ += '\n';
    buffer_.append(2 * levels_.size(), ' ');
  }
  buffer_ += bracket;
  if (buffer_.size() >= kFlushSize) Flush();
}

void JsonWriter::BeginObject(bool oneMemberPerLine) {
  Open('{', oneMemberPerLine);
}
void JsonWriter::EndObject() {
  Close('}');
}
void JsonWriter::BeginArray(bool oneMemberPerLine) {
  Open('[', oneMemberPerLine);
}
void JsonWriter::EndArray() {
  Close(']');
}

void JsonWriter::Key(std::string_view name) {
  BeginValue();
  buffer_ += '"';
  // The name is copied without escaping, so a quote or backslash in a key would end up unescaped
  // in the output.
  buffer_ += name;  // keys are the model's field names: plain ASCII
  buffer_ += "\":";
  afterKey_ = true;
}

void JsonWriter::Bool(bool value) {
  BeginValue();
  buffer_ += value ? "true" : "false";
}

void JsonWriter::Integer(int64_t value) {
  BeginValue();
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  buffer_.append(text, result.ptr);
}

void JsonWriter::Number(double value) {
  BeginValue();
  AppendJsonNumber(buffer_, value);
}

void JsonWriter::String(std::u16string_view text) {
  BeginValue();
  AppendJsonString(buffer_, text);
}

// The line break makes the document end with a newline.
void JsonWriter::Finish() {
  buffer_ += '\n';
  Flush();
}

void JsonWriter::Flush() {
  // Only hands the bytes to the stream and does not flush the stream itself. Write errors show in
  // the stream's state for the caller to check.
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_.clear();
}
