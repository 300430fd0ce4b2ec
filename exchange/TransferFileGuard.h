// Telling a transfer file (or an answer) from anything else by its bytes, before a tool writes over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vokta {

// Judges a file handed over piece by piece, in constant memory: every line that holds anything must be a line
// of the transfer format (a header, attribute, mode or entity line with its keyword's token count and numbers
// where the host writes numbers; four numbers; the answer's own "hq", "h#…", "bz", "pl", "#"; past the
// file's opening, a line that starts with a number or a keyword of these). The file
// passes when it is empty, or when its first line that holds anything is such a line and
// at most one line in a hundred is not (a host may write a line that this judge does not know). A NUL
// character refuses it at once, as does a first line that is not a transfer line; a control character other
// than a tab makes its line foreign. "#" or "file=" alone decide nothing: a comment or an INI key is foreign.
class TransferFileJudge {
 public:
  // The next bytes of the file, in order; pieces may cut lines and characters anywhere.
  void Take(std::string_view piece);
  // True once the file is refused whatever follows: the caller may stop reading.
  bool Refused() const { return refused_; }
  // After the last piece: whether the whole file looks like a transfer file.
  bool Verdict();

  // Lines longer than this are never the host's (its longest hold a path or a text) and count as foreign;
  // it bounds the memory a judge needs.
  static constexpr size_t kLongestLine = size_t{1} << 16;
  // The opening judged line by line by the whole grammar; beyond it each line by its first token.
  static constexpr uint64_t kWholeGrammarBytes = uint64_t{1} << 16;

 private:
  enum class Encoding { Unknown, Bytes, Utf16LE, Utf16BE };
  void TellEncoding();
  void TakeInEncoding(std::string_view piece);
  void TakeBytes(std::string_view bytes);
  void Keep(std::string_view part);
  void EndLine(std::string_view line);

  Encoding encoding_ = Encoding::Unknown;
  std::string opening_;  // the first bytes, until the byte-order mark can be told
  std::string line_;     // the line being gathered; UTF-16 units above ASCII as one byte 0x80
  bool lineTooLong_ = false;
  bool lineHoldsControl_ = false;  // a control character other than a tab, which the host never writes
  uint64_t judgedBytes_ = 0;
  bool afterCr_ = false;  // the last unit was a CR, so an LF right after it ends no further line
  int oddByte_ = -1;      // UTF-16: the first byte of a unit whose second byte has not come yet
  uint64_t lines_ = 0;    // lines that hold anything
  uint64_t foreign_ = 0;  // of them, lines that are no transfer line
  bool refused_ = false;
  bool empty_ = true;  // no byte yet
};

// What the plain file at `path` is, read a piece at a time and only as far as needed: a large file of
// anything else is refused after its first piece, and none is held whole.
enum class TFileVerdict { TransferFile, Foreign, Unreadable };
TFileVerdict JudgeFile(const std::u16string& path);
// Whether JudgeFile finds a transfer file (false when it cannot be read).
bool FileLooksLikeTransferFile(const std::u16string& path);

}  // namespace vokta
