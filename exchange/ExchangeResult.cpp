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

TReason ReasonOf(TExchangeStatus status) {
  switch (status) {
    case TExchangeStatus::Ok:
      return {"no error", u"エラーはありません"};
    case TExchangeStatus::Missing:
      return {"no such file or folder", u"ファイルまたはフォルダーが見つかりません"};
    case TExchangeStatus::NotAFile:
      return {"not a plain file (a folder or a device)",
              u"ファイルではありません (フォルダーかデバイスです)"};
    case TExchangeStatus::AccessDenied:
      return {"access denied", u"アクセスが拒否されました"};
    case TExchangeStatus::ReadOnly:
      return {"read-only", u"ファイルが読み取り専用です"};
    case TExchangeStatus::InUse:
      return {"in use by another program", u"ファイルが他のプログラムで使用中です"};
    case TExchangeStatus::DiskFull:
      return {"the disk is full", u"ディスクの空きが足りません"};
    case TExchangeStatus::NameTooLong:
      return {"the name is too long", u"ファイルのパスが長すぎます"};
    case TExchangeStatus::BadName:
      return {"not a valid file name", u"ファイル名が正しくありません"};
    case TExchangeStatus::NotATransferFile:
      return {"not a transfer file or an answer", u"転送ファイルでも応答でもありません"};
    case TExchangeStatus::OutOfMemory:
      return {"out of memory", u"メモリが足りません"};
    case TExchangeStatus::Interrupted:
      return {"interrupted before the file was replaced",
              u"中断されたため、ファイルは置き換えられていません"};
    case TExchangeStatus::Other:
      break;
  }
  return {"system error", u"システムエラーです"};
}

}  // namespace

TExchangeResult ExchangeResultOf(const vokta::platform::FileResult& result) {
  using vokta::platform::FileStatus;
  TExchangeResult out;
  out.systemText = result.systemText;
  switch (result.status) {
    case FileStatus::Ok:
      out.status = TExchangeStatus::Ok;
      break;
    case FileStatus::Missing:
      out.status = TExchangeStatus::Missing;
      break;
    case FileStatus::NotAFile:
      out.status = TExchangeStatus::NotAFile;
      break;
    case FileStatus::AccessDenied:
      out.status = TExchangeStatus::AccessDenied;
      break;
    case FileStatus::ReadOnly:
      out.status = TExchangeStatus::ReadOnly;
      break;
    case FileStatus::InUse:
      out.status = TExchangeStatus::InUse;
      break;
    case FileStatus::DiskFull:
      out.status = TExchangeStatus::DiskFull;
      break;
    case FileStatus::NameTooLong:
      out.status = TExchangeStatus::NameTooLong;
      break;
    case FileStatus::BadName:
      out.status = TExchangeStatus::BadName;
      break;
    case FileStatus::Interrupted:
      out.status = TExchangeStatus::Interrupted;
      break;
    case FileStatus::Other:
      out.status = TExchangeStatus::Other;
      break;
  }
  return out;
}

std::string TExchangeResult::description(TLanguage language) const {
  const TReason reason = ReasonOf(status);
  const bool system = status == TExchangeStatus::Other && !systemText.empty();
  std::string text;
  if (language == TLanguage::Japanese) {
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
