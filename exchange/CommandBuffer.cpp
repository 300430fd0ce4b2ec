// The output buffer, the attribute commands with their last-sent cache, and writing the answer file.
//
// Every attribute command first brings its value into range, then writes its line only when its pending flag
// is set or the value differs from the one the host last received; writing stores the value and clears the
// flag. A command that writes nothing changes nothing.
#include <algorithm>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "exchange/Acceptance.h"
#include "exchange/CommandLine.h"
#include "exchange/EncodedSolids.h"
#include "exchange/EntityKinds.h"
#include "exchange/FileOutcome.h"
#include "exchange/JwwGaibu.h"
#include "exchange/ModelInternals.h"
#include "exchange/TransferFileGuard.h"
#include "platform/Platform.h"
#include "util/MyFunc.h"

namespace {

const std::u16string kDefaultFont = u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>";  // "<ＭＳ ゴシック>"
const std::u16string kEmptyAnswer(kEmptyAnswerLine);

}  // namespace

// ---- the buffer ---------------------------------------------------------------------------------------

void PutLine(TJGdata& jg, std::u16string_view line) {
  if (jg.outOfMemory_) return;  // an answer with lines missing is never sent: the buffer stays discarded
  try {
    if (jg.t_MemN < 0) jg.t_MemN = 0;
    ++jg.t_MemN;
    GrowChunked(jg.t_Mem, jg.t_MemN);
    jg.t_Mem[static_cast<size_t>(jg.t_MemN - 1)].assign(line);
  } catch (const std::bad_alloc&) {
    jg.StopJwwGaibu();
    jg.outOfMemory_ = true;
  }
}

void TJGdataInternals::ReserveMem(TJGdata& jg, int32_t lines) {
  try {
    jg.t_Mem.reserve(
        ChunkedLength(static_cast<size_t>(std::max(jg.t_MemN, 0)) + static_cast<size_t>(std::max(lines, 0))));
  } catch (const std::bad_alloc&) {
  }
}

void TJGdataInternals::PutEncoded(TJGdata& jg, TEncodedSolids& solids) {
  std::string bytes = std::exchange(solids.bytes_, {});
  solids.lastRun_ = bytes.size();
  const int32_t lines = std::exchange(solids.lines_, 0);
  if (jg.outOfMemory_) return;
  try {
    if (std::exchange(solids.failed_, false)) throw std::bad_alloc();
    if (lines > 0) jg.encoded_.push_back({vokta::EntriesInUse(jg.t_Mem, jg.t_MemN), lines, std::move(bytes)});
  } catch (const std::bad_alloc&) {
    jg.StopJwwGaibu();
    jg.outOfMemory_ = true;
  }
}

void TJGdata::StopJwwGaibu() {
  vokta::Reset(t_Mem, t_MemN);
  vokta::Release(encoded_);
}

void TJGdata::SendMem(std::u16string_view s) {
  PutLine(*this, CommandLine(u"").Text(s).view());
}

void TJGdata::S_Init() {
  w_FlgLGrp = w_FlgLay = w_FlgCol = w_FlgLtp = w_FlgWid = true;
  w_FlgMjs = w_FlgMbs = w_FlgFont = w_FlgPCol = w_FlgSCol = true;
  w_LGrp = 0;
  w_Lay = 0;
  w_Col = 1;
  w_Ltp = 1;
  w_Wid = 0;
  w_Mjs = 1;
  w_MjsW = 2.0;
  w_MjsH = 2.0;
  w_MjsD = 0.0;
  w_MjsC = 1;
  w_Mbs = 0;
  w_Font = kDefaultFont;
  w_PtCol = 1;
  w_SlCol = 0;
}

void TJGdata::S_Comment(std::u16string_view s) {
  PutLine(*this, CommandLine(kCommentKeyword).Text(s).view());
}

void TJGdata::S_Area() {
  PutLine(*this, CommandLine(u"hn").Nums({AreaX1, AreaY1, AreaX2, AreaY2}).view());
}

// ---- cached attribute commands ------------------------------------------------------------------------

void TJGdata::S_LGrp(int32_t lgrp) {
  if (!w_FlgLGrp && lgrp == w_LGrp) return;
  PutLine(*this, CommandLine(u"lg").Hex(lgrp).view());
  w_LGrp = lgrp;
  w_FlgLGrp = false;
  // A layer line always follows a written layer group, even for an unchanged layer.
  w_FlgLay = true;
}

void TJGdata::S_Lay(int32_t lay) {
  if (!w_FlgLay && lay == w_Lay) return;
  PutLine(*this, CommandLine(u"ly").Hex(lay).view());
  w_Lay = lay;
  w_FlgLay = false;
}

void TJGdata::S_Col(int32_t col, int32_t mode) {
  if (mode == 1) col = acceptance::ColByIndex(*this, col);
  if (!w_FlgCol && col == w_Col) return;
  PutLine(*this, CommandLine(u"lc").Dec(col).view());
  w_Col = col;
  w_FlgCol = false;
  w_FlgSCol = false;
}

void TJGdata::S_Ltp(int32_t ltp, int32_t mode) {
  if (mode == 1) ltp = acceptance::LtpByIndex(*this, ltp);
  if (!w_FlgLtp && ltp == w_Ltp) return;
  PutLine(*this, CommandLine(u"lt").Dec(ltp).view());
  w_Ltp = ltp;
  w_FlgLtp = false;
}

void TJGdata::S_Wid(int32_t wid) {
  // Widths go out only to a host that sent one itself.
  if (!WidF) return;
  if (wid == -1) wid = CurWid;
  wid = acceptance::WidthInRange(wid);
  if (!w_FlgWid && wid == w_Wid) return;
  PutLine(*this, CommandLine(u"lw").Dec(wid).view());
  w_Wid = wid;
  w_FlgWid = false;
}

void TJGdata::S_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode) {
  if (mode == 1) col = acceptance::ColByIndex(*this, col);
  acceptance::TextKindInRange(*this, mjs, mw, mh, md, col);
  // Kinds 1 to 10 are defined by the host; only the free kind 0 carries its own sizes and colour.
  const bool freeKindChanged = mjs == 0 && (mw != w_MjsW || mh != w_MjsH || md != w_MjsD || col != w_MjsC);
  if (!w_FlgMjs && mjs == w_Mjs && !freeKindChanged) return;
  if (mjs == 0) {
    PutLine(*this, CommandLine(u"cn0").Nums({mw, mh, md}).DecField(col).view());
    w_MjsW = mw;
    w_MjsH = mh;
    w_MjsD = md;
    w_MjsC = col;
  } else {
    PutLine(*this, CommandLine(u"cn").Dec(mjs).view());
  }
  w_Mjs = mjs;
  w_FlgMjs = false;
}

void TJGdata::S_Mbs(int32_t mbs) {
  mbs = acceptance::CcInRange(mbs);
  if (!w_FlgMbs && mbs == w_Mbs) return;
  PutLine(*this, CommandLine(u"cc").Dec(mbs).view());
  w_Mbs = mbs;
  w_FlgMbs = false;
}

void TJGdata::S_Font(std::u16string_view fnt) {
  std::u16string font;
  AppendWithoutBreaks(font, fnt);
  if (font.empty() || font == u"<>") {
    font.clear();
    AppendWithoutBreaks(font, CurFont);
  }
  if (!w_FlgFont && font == w_Font) return;
  // The double quote makes the rest of the line, spaces included, the font name.
  PutLine(*this, CommandLine(u"cn\"$").Text(font).view());
  w_Font = std::move(font);
  w_FlgFont = false;
}

void TJGdata::S_PCol(int32_t col, int32_t mode) {
  if (mode == 1) col = acceptance::ColByIndex(*this, col);
  if (!w_FlgPCol && col == w_PtCol) return;
  PutLine(*this, CommandLine(u"pn").Dec(col).view());
  w_PtCol = col;
  w_FlgPCol = false;
}

void TJGdata::S_SCol(int32_t col) {
  col = acceptance::RgbInRange(col);
  // "lc10 rgb" sets the line colour to 10 as well, so it is due whenever the line colour is anything else.
  if (!w_FlgCol && w_Col == acceptance::kSolidColor && !w_FlgSCol && col == w_SlCol) return;
  PutLine(*this, CommandLine(u"lc10").DecField(col).view());
  w_SlCol = col;
  w_FlgSCol = false;
  w_Col = acceptance::kSolidColor;
  w_FlgCol = false;
}

void TJGdata::S_SColRGB(int32_t r, int32_t g, int32_t b) {
  S_SCol(acceptance::RgbOfParts(r, g, b));
}

// ---- attribute marks (not cached) -----------------------------------------------------------------------

void TJGdata::S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5) {
  if (at1) PutLine(*this, u"z1");
  if (at2) PutLine(*this, u"z2");
  if (at3) PutLine(*this, u"z3");
  if (at4 && !at5) PutLine(*this, u"z4");
  if (at5) PutLine(*this, u"z5");
}

void TJGdata::S_Attr(int32_t att) {
  S_Attr((att & 1) != 0, (att & 2) != 0, (att & 4) != 0, (att & 8) != 0, (att & 16) != 0);
}

void TJGdata::S_Attr(int32_t at1, int32_t at2, int32_t at3, int32_t at4, int32_t at5) {
  S_Attr(at1 != 0, at2 != 0, at3 != 0, at4 != 0, at5 != 0);
}

// ---- colour numbers ----------------------------------------------------------------------

int32_t TJGdata::GetColorDisp(int32_t col) const {
  struct Shade {
    int32_t r, g, b;
  };
  static constexpr Shade kBasic[9] = {{0, 192, 192}, {0, 0, 0},     {0, 192, 0},
                                      {192, 192, 0}, {192, 0, 192}, {0, 0, 255},
                                      {0, 128, 128}, {255, 0, 128}, {255, 128, 255}};
  static constexpr Shade kExtended[16] = {{0, 0, 0},     {255, 0, 0},    {0, 255, 0},     {0, 0, 255},
                                          {255, 255, 0}, {255, 0, 255},  {0, 255, 255},   {0, 0, 0},
                                          {192, 0, 128}, {192, 128, 64}, {255, 128, 0},   {128, 192, 128},
                                          {0, 128, 255}, {128, 64, 255}, {192, 192, 192}, {128, 128, 128}};
  const Shade* shade = nullptr;
  if (col >= 1 && col <= 9) shade = &kBasic[col - 1];
  if (col >= 101 && col <= 116) shade = &kExtended[col - 101];
  return shade ? MakeRGB(shade->r, shade->g, shade->b) : 0;
}

void TJGdata::CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2) const {
  a1 = a2;
}

// ---- the answer file -------------------------------------------------------------------------------------

bool TJGdata::MayAnswerOver(const std::u16string& path) const {
  return CheckAnswerPlace(path).ok();
}

vokta::TExchangeResult TJGdata::CheckAnswerPlace(const std::u16string& path) const {
  const auto refused = [](bool foreign) {
    return ExchangeResultOf(foreign ? vokta::TExchangeStatus::NotATransferFile : vokta::TExchangeStatus::Ok);
  };
  if (!lastRead_.path.empty() && path == lastRead_.path) return refused(lastRead_.foreign);
  if (!FileIsThere(path)) return {};  // nothing, or no plain file: the save says what stands there
  const vokta::TFileVerdict verdict = vokta::JudgeFile(path);
  if (verdict != vokta::TFileVerdict::Unreadable) return refused(verdict == vokta::TFileVerdict::Foreign);
  // A file that cannot even be read to judge it cannot be replaced either: say why (it fails at once).
  std::string bytes;
  const vokta::platform::FileResult read = vokta::platform::ReadFileBytes(path, bytes);
  return read ? refused(!vokta::LooksLikeTransferFile(bytes)) : ExchangeResultOf(read);
}

vokta::TExchangeResult TJGdata::WriteTempFile(const std::u16string& fn) {
  const size_t count = vokta::EntriesInUse(t_Mem, t_MemN);
  // An empty answer still says something: "hq" tells the host there is nothing to do.
  const bool empty = count == 0 && encoded_.empty();
  const auto encoding =
      MojiCode ? vokta::platform::TextEncoding::Utf8Bom : vokta::platform::TextEncoding::Ansi;
  // The save is atomic: when it fails, whatever stood at fn is as it was.
  try {
    if (vokta::TExchangeResult place = CheckAnswerPlace(fn); !place) return place;
    if (!outOfMemory_) {
      std::vector<vokta::platform::EncodedRun> runs;
      runs.reserve(encoded_.size());
      for (const TEncodedRun& run : encoded_)
        runs.push_back({run.after, static_cast<size_t>(run.lines), run.bytes});
      return ExchangeResultOf(vokta::platform::SaveTextFile(fn, empty ? &kEmptyAnswer : t_Mem.data(),
                                                            empty ? 1 : count, encoding, runs));
    }
  } catch (const std::bad_alloc&) {
    outOfMemory_ = true;
  }
  return ExchangeResultOf(vokta::TExchangeStatus::OutOfMemory);
}

bool TJGdata::SaveTempFile(const std::u16string& fn) {
  // The host must never read its own selection back as commands: when no answer could be written, its file
  // goes, unless it is not the host's file at all.
  const vokta::TExchangeResult written = WriteTempFile(fn);
  if (!written && written.status != vokta::TExchangeStatus::NotATransferFile && FileIsThere(fn))
    RemoveFile(fn);
  return false;
}
