// A streaming JSON writer: commas, nesting and escapes are its business, the layout of the document is the
// caller's. Output is buffered and handed to the stream in large pieces.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class JsonWriter {
 public:
  explicit JsonWriter(std::ostream& out) : out_(out) {}
  ~JsonWriter() { Flush(); }
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  // A container whose members each start on a line of their own (indented by depth), or all on one line.
  void BeginObject(bool oneMemberPerLine = false);
  void EndObject();
  void BeginArray(bool oneMemberPerLine = false);
  void EndArray();

  void Key(std::string_view name);
  void Bool(bool value);
  void Integer(int64_t value);
  void Number(double value);
  void String(std::u16string_view text);

  // Ends the document with a line break and passes everything on to the stream.
  void Finish();
  void Flush();

 private:
  struct Level {
    bool multiline = false;
    bool empty = true;
  };
  void BeginValue();
  void Open(char bracket, bool multiline);
  void Close(char bracket);

  std::ostream& out_;
  std::string buffer_;
  std::vector<Level> levels_;
  bool afterKey_ = false;
};

// A double in the shortest form that reads back to the same value; non-finite values as the strings "NaN",
// "Infinity" and "-Infinity".
void AppendJsonNumber(std::string& out, double value);
// A quoted JSON string in UTF-8. A surrogate without its partner is kept as a \uXXXX escape, so that no code
// unit of the text is lost.
void AppendJsonString(std::string& out, std::u16string_view text);
