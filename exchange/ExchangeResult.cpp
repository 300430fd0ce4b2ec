// The reasons of an exchange result in the two languages that the host's users read.
#include "exchange/ExchangeResult.h"

#include <string_view>

#include "exchange/FileOutcome.h"
#include "platform/Platform.h"

namespace {

struct TReason {
  std::string_view english;
  std::u16string_view japanese;
};

// Each status maps to its pair of texts; Other breaks out of the switch and, with any value
// outside the enum, falls through to the final "system error" pair.
TReason ReasonOf(vokta::TExchangeStatus status) {
  switch (status) {
    case vokta::TExchangeStatus::Ok:
      return {"no error", u"エラーはありません"};
    case vokta::TExchangeStatus::Missing:
      return {"no such file or folder", u"ファイルまたはフォルダーが見つかりません"};
    case vokta::TExchangeStatus::NotAFile:
      return {"not a plain file (a folder or a device)",
              u"ファイルではありません (フォルダーかデバイスです)"};
    case vokta::TExchangeStatus::AccessDenied:
      return {"access denied", u"アクセスが拒否されました"};
    case vokta::TExchangeStatus::ReadOnly:
      return {"read-only", u"ファイルが読み取り専用です"};
    case vokta::TExchangeStatus::InUse:
      return {"in use by another program", u"ファイルが他のプログラムで使用中です"};
    case vokta::TExchangeStatus::DiskFull:
      return {"the disk is full", u"ディスクの空きが足りません"};
    case vokta::TExchangeStatus::NameTooLong:
      return {"the name is too long", u"ファイルのパスが長すぎます"};
    case vokta::TExchangeStatus::BadName:
      return {"not a valid file name", u"ファイル名が正しくありません"};
    case vokta::TExchangeStatus::NotATransferFile:
      return {"not a transfer file or an answer", u"転送ファイルでも応答でもありません"};
    case vokta::TExchangeStatus::OutOfMemory:
      return {"out of memory", u"メモリが足りません"};
    case vokta::TExchangeStatus::Interrupted:
      return {"interrupted before the file was replaced",
              u"中断されたため、ファイルは置き換えられていません"};
    case vokta::TExchangeStatus::Other:
      break;
  }
  return {"system error", u"システムエラーです"};
}

}  // namespace

// Maps the platform status one for one and copies the system's text. NotATransferFile and
// OutOfMemory have no platform counterpart, so this never yields them, and line and byte stay 0,
// as for a file never opened or a write.
vokta::TExchangeResult ExchangeResultOf(const vokta::platform::FileResult& result) {
  using vokta::platform::FileStatus;
  vokta::TExchangeResult out;
  // Copied whatever the status, though description shows it only for Other.
  out.systemText = result.systemText;
  switch (result.status) {
    case FileStatus::Ok:
      out.status = vokta::TExchangeStatus::Ok;
      break;
    case FileStatus::Missing:
      out.status = vokta::TExchangeStatus::Missing;
      break;
    case FileStatus::NotAFile:
      out.status = vokta::TExchangeStatus::NotAFile;
      break;
    case FileStatus::AccessDenied:
      out.status = vokta::TExchangeStatus::AccessDenied;
      break;
    case FileStatus::ReadOnly:
      out.status = vokta::TExchangeStatus::ReadOnly;
      break;
    case FileStatus::InUse:
      out.status = vokta::TExchangeStatus::InUse;
      break;
    case FileStatus::DiskFull:
      out.status = vokta::TExchangeStatus::DiskFull;
      break;
    case FileStatus::NameTooLong:
      out.status = vokta::TExchangeStatus::NameTooLong;
      break;
    case FileStatus::BadName:
      out.status = vokta::TExchangeStatus::BadName;
      break;
    case FileStatus::Interrupted:
      out.status = vokta::TExchangeStatus::Interrupted;
      break;
    case FileStatus::Other:
      out.status = vokta::TExchangeStatus::Other;
      break;
  }
  return out;
}

std::string vokta::TExchangeResult::description(vokta::TLanguage language) const {
  const TReason reason = ReasonOf(status);
  // The system's own text replaces the reason only for Other, and only when the system gave one;
  // an empty text falls back to "system error".
  const bool system = status == vokta::TExchangeStatus::Other && !systemText.empty();
  std::string text;
  if (language == vokta::TLanguage::Japanese) {
    // The Japanese texts are UTF-16 literals, converted here so that the result is UTF-8 in both
    // languages.
    text = system ? systemText : vokta::platform::Utf16ToUtf8(reason.japanese);
    if (line > 0)
      text += vokta::platform::Utf16ToUtf8(u"（") + std::to_string(line) +
              vokta::platform::Utf16ToUtf8(u" 行目）");
  } else {
    text = system ? systemText : std::string(reason.english);
    if (line > 0) text += " (at line " + std::to_string(line) + ")";
  }
  return text;
}
