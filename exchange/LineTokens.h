// The tokens of one line of the transfer file, shared by the readers of the header, attribute and entity
// lines. One object is reused for every line of a file, so splitting a line allocates nothing once the buffer
// has grown to the longest line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/MyFunc.h"

class TLineTokens {
 public:
  // The host never writes more tokens on a line; what would go beyond the last slot is dropped.
  static constexpr int32_t kSlots = 400;

  // Splits `line`: spaces and tabs separate tokens, a quotation mark or an equals sign starts a literal that
  // runs to the end of the line. Afterwards Count() is 0 when the line holds no token at all.
  void Split(std::u16string_view line);

  // Tokens in use, counting an empty last token after a trailing separator.
  int32_t Count() const { return count_; }
  // Token k, empty when k is not below Count().
  std::u16string_view operator[](int32_t k) const {
    if (k < 0 || k >= count_) return {};
    const size_t begin = k == 0 ? 0 : ends_[k - 1];
    return std::u16string_view(chars_.data() + begin, ends_[k] - begin);
  }
  double Real(int32_t k) const { return TextToReal((*this)[k]); }
  int32_t Int(int32_t k) const { return TextToInt((*this)[k]); }

 private:
  std::u16string chars_;      // the characters of all tokens, one after the other
  size_t ends_[kSlots] = {};  // end of token k in chars_; token k begins where token k - 1 ends
  int32_t count_ = 0;
};
