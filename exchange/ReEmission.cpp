// Re-emission: every entity of the model goes back to the host as attribute commands plus its entity command,
// with the attributes that the caller overrides. The re-emitters issue every attribute command for every
// entity; the last-sent cache of the attribute commands keeps repeated values out of the answer.
#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "exchange/Acceptance.h"
#include "exchange/EntityKinds.h"
#include "exchange/JwwGaibu.h"
#include "exchange/ReEmitters.h"
#include "util/MyFunc.h"

namespace {

constexpr int32_t kKeep = -1;       // an override of this value keeps the entity's own attribute
constexpr int32_t kEscEvery = 100;  // the Esc key is polled at every hundredth position of a pass

int32_t Pick(int32_t override, int32_t own) {
  return override == kKeep ? own : override;
}

// Layer groups and layers are overridden only by a value 0..15.
int32_t PickLayer(int32_t override, int32_t own) {
  return (override >= 0 && override <= 15) ? override : own;
}

// Entries of the drawing-order list in use. A tool may have emptied the arrays (DataFree) or changed the
// public counts; such entries are passed over instead of read out of bounds.
int32_t OrderCount(const TJGdata& jg) {
  return static_cast<int32_t>(vokta::EntriesInUse(jg.EntNo, jg.EntN));
}

// The line that position `pos` of the drawing-order list names, or nullptr when it names no line.
const TJwwEntLine* LineAt(const TJGdata& jg, int64_t pos) {
  if (pos < 0 || pos >= OrderCount(jg)) return nullptr;
  const TJwwEntLine* line = nullptr;
  vokta::VisitEntity(jg, jg.EntNo[static_cast<size_t>(pos)], [&line](const auto& e) {
    if constexpr (std::is_same_v<std::decay_t<decltype(e)>, TJwwEntLine>) line = &e;
  });
  return line;
}

void SendLayer(TJGdata& jg, const TJwwEntAttr& att, int32_t lgrp, int32_t lay) {
  jg.S_LGrp(PickLayer(lgrp, att.LGrp));
  jg.S_Lay(PickLayer(lay, att.Lay));
}

// Colour, line type and width of lines, circles, arcs and dimension lines.
void SendLineStyle(TJGdata& jg, const TJwwEntAttr& att, int32_t col, int32_t ltp, int32_t wid) {
  jg.S_Col(Pick(col, att.Col), 0);
  jg.S_Ltp(Pick(ltp, att.Ltp), 0);
  jg.S_Wid(Pick(wid, att.Wid));
}

// Colour and width of points and markers.
void SendPointStyle(TJGdata& jg, const TJwwEntAttr& att, int32_t col, int32_t wid) {
  jg.S_PCol(Pick(col, att.Col), 0);
  jg.S_Wid(Pick(wid, att.Wid));
}

// A solid of colour 10 carries its own RGB colour; the override 10 brings the caller's RGB colour instead.
void SendSolidColor(TJGdata& jg, const TJwwEntAttr& att, int32_t color, int32_t col, int32_t scol) {
  if (col == kKeep) {
    if (att.Col == acceptance::kSolidColor) {
      jg.S_SCol(color);
    } else {
      jg.S_Col(att.Col, 0);
    }
  } else if (col == acceptance::kSolidColor) {
    jg.S_SCol(scol);
  } else {
    jg.S_Col(col, 0);
  }
}

// A text with an overridden colour goes as the free kind 0, which carries its own sizes and colour.
void SendTextStyle(TJGdata& jg, const TJwwEntText& t, int32_t mcol, int32_t mbs) {
  if (mcol == kKeep) {
    jg.S_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col, 0);
  } else {
    jg.S_Mjs(0, t.mw, t.mh, t.md, mcol, 0);
  }
  jg.S_Mbs(Pick(mbs, t.cc));
  jg.S_Font(t.fo);
}

// A curve line held back by the first pass of S_EntAllp.
struct TCurveLine {
  int32_t crv;  // its curve number, above 0
  int32_t pos;  // its position in the drawing-order list
};

}  // namespace

namespace reemission {
namespace {

// ---- one re-emitter per kind --------------------------------------------------------------------------

void S_EntLine(TJGdata& jg, const TJwwEntLine& e, const TEntOverrides& o) {
  SendLayer(jg, e.att, o.lgrp, o.lay);
  SendLineStyle(jg, e.att, o.col, o.ltp, o.wid);
  jg.S_Attr(e.att.Attr);
  jg.S_Line(e.x1, e.y1, e.x2, e.y2);
}

void S_EntCircle(TJGdata& jg, const TJwwEntCircle& e, const TEntOverrides& o) {
  SendLayer(jg, e.att, o.lgrp, o.lay);
  SendLineStyle(jg, e.att, o.col, o.ltp, o.wid);
  jg.S_Attr(e.att.Attr);
  jg.S_Circle(e.cx, e.cy, e.cr);
}

void S_EntArc(TJGdata& jg, const TJwwEntArc& e, const TEntOverrides& o) {
  SendLayer(jg, e.att, o.lgrp, o.lay);
  SendLineStyle(jg, e.att, o.col, o.ltp, o.wid);
  jg.S_Attr(e.att.Attr);
  jg.S_Arc(e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka);
}

void S_EntText(TJGdata& jg, const TJwwEntText& e, const TEntOverrides& o) {
  SendLayer(jg, e.att, o.lgrp, o.lay);
  SendTextStyle(jg, e, o.mcol, o.mbs);
  jg.S_Attr(e.att.Attr);
  jg.S_Text(e.no, e.x1, e.y1, e.x2, e.y2, e.st);
}

void S_EntTen(TJGdata& jg, const TJwwEntPnt& e, const TEntOverrides& o) {
  SendLayer(jg, e.att, o.lgrp, o.lay);
  SendPointStyle(jg, e.att, o.col, o.wid);
  jg.S_Attr(e.att.Attr);
  jg.S_Ten(e.px, e.py);
}

void S_EntMark(TJGdata& jg, const TJwwEntMark& e, const TEntOverrides& o) {
  SendLayer(jg, e.att, o.lgrp, o.lay);
  SendPointStyle(jg, e.att, o.col, o.wid);
  jg.S_Attr(e.att.Attr);
  jg.S_Mark(e.px, e.py, e.bai, e.ang, e.cod);
}

void S_EntDim(TJGdata& jg, const TJwwEntDim& e, const TEntOverrides& o) {
  SendLayer(jg, e.att, o.lgrp, o.lay);
  SendLineStyle(jg, e.lin.att, o.col, o.ltp, o.wid);
  SendTextStyle(jg, e.txt, o.mcol, o.mbs);
  jg.S_Attr(e.att.Attr);
  jg.S_Dim(e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2, e.txt.x1, e.txt.y1, e.txt.x2, e.txt.y2, e.txt.st);
}

void S_EntSolid2(TJGdata& jg, const TJwwEntSld2& e, const TEntOverrides& o) {
  SendLayer(jg, e.att, o.lgrp, o.lay);
  SendSolidColor(jg, e.att, e.Color, o.col, o.scol);
  jg.S_Wid(Pick(o.wid, e.att.Wid));
  jg.S_Attr(e.att.Attr);
  jg.S_Solid2(e.x1, e.y1, e.x2, e.y2);
}

void S_EntSolid3(TJGdata& jg, const TJwwEntSld3& e, const TEntOverrides& o) {
  SendLayer(jg, e.att, o.lgrp, o.lay);
  SendSolidColor(jg, e.att, e.Color, o.col, o.scol);
  jg.S_Attr(e.att.Attr);
  jg.S_Solid3(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3);
}

void S_EntSolid4(TJGdata& jg, const TJwwEntSld4& e, const TEntOverrides& o) {
  SendLayer(jg, e.att, o.lgrp, o.lay);
  SendSolidColor(jg, e.att, e.Color, o.col, o.scol);
  jg.S_Attr(e.att.Attr);
  jg.S_Solid4(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4);
}

void S_EntSolidC(TJGdata& jg, const TJwwEntSldC& e, const TEntOverrides& o) {
  SendLayer(jg, e.att, o.lgrp, o.lay);
  SendSolidColor(jg, e.att, e.Color, o.col, o.scol);
  jg.S_Attr(e.att.Attr);
  jg.S_SolidC(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
}

void S_EntSolidD(TJGdata& jg, const TJwwEntSldC& e, const TEntOverrides& o) {
  SendLayer(jg, e.att, o.lgrp, o.lay);
  SendSolidColor(jg, e.att, e.Color, o.col, o.scol);
  jg.S_Wid(Pick(o.wid, e.att.Wid));
  jg.S_Attr(e.att.Attr);
  jg.S_SolidD(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
}

void S_EntSolidO(TJGdata& jg, const TJwwEntSldD& e, const TEntOverrides& o) {
  SendLayer(jg, e.att, o.lgrp, o.lay);
  SendSolidColor(jg, e.att, e.Color, o.col, o.scol);
  jg.S_Attr(e.att.Attr);
  jg.S_SolidO(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
}

void S_EntSolidG(TJGdata& jg, const TJwwEntSldD& e, const TEntOverrides& o) {
  SendLayer(jg, e.att, o.lgrp, o.lay);
  SendSolidColor(jg, e.att, e.Color, o.col, o.scol);
  jg.S_Attr(e.att.Attr);
  jg.S_SolidG(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
}

}  // namespace

void S_EntLinep(TJGdata& jg, const TJwwEntLine& e, int32_t pos, int32_t& crv, const TEntOverrides& o) {
  SendLayer(jg, e.att, o.lgrp, o.lay);
  SendLineStyle(jg, e.att, o.col, o.ltp, o.wid);
  if (e.CrvNo > 0 && e.CrvNo != crv) {
    jg.S_PLineStart();
    crv = e.CrvNo;
  }
  jg.S_Attr(e.att.Attr);
  jg.S_Line(e.x1, e.y1, e.x2, e.y2);
  // The group stays open when the entry right after `pos` is a line of the same curve.
  const TJwwEntLine* next = LineAt(jg, static_cast<int64_t>(pos) + 1);
  if (crv > 0 && next != nullptr && next->CrvNo == crv) return;
  if (crv > 0) jg.S_PLineEnd();
  crv = 0;
}

void S_EntSend(TJGdata& jg, const TJwwEntNo& entry, const TEntOverrides& o) {
  vokta::VisitEntity(std::as_const(jg), entry, [&](const auto& e) {
    using Record = std::decay_t<decltype(e)>;
    if constexpr (std::is_same_v<Record, TJwwEntLine>) {
      S_EntLine(jg, e, o);
    } else if constexpr (std::is_same_v<Record, TJwwEntCircle>) {
      S_EntCircle(jg, e, o);
    } else if constexpr (std::is_same_v<Record, TJwwEntArc>) {
      S_EntArc(jg, e, o);
    } else if constexpr (std::is_same_v<Record, TJwwEntText>) {
      S_EntText(jg, e, o);
    } else if constexpr (std::is_same_v<Record, TJwwEntPnt>) {
      S_EntTen(jg, e, o);
    } else if constexpr (std::is_same_v<Record, TJwwEntMark>) {
      S_EntMark(jg, e, o);
    } else if constexpr (std::is_same_v<Record, TJwwEntDim>) {
      S_EntDim(jg, e, o);
    } else if constexpr (std::is_same_v<Record, TJwwEntSld2>) {
      S_EntSolid2(jg, e, o);
    } else if constexpr (std::is_same_v<Record, TJwwEntSld3>) {
      S_EntSolid3(jg, e, o);
    } else if constexpr (std::is_same_v<Record, TJwwEntSld4>) {
      S_EntSolid4(jg, e, o);
    } else if constexpr (std::is_same_v<Record, TJwwEntSldC>) {  // the "sc" and the "se" solids
      entry.yn == vokta::kKindSolidC ? S_EntSolidC(jg, e, o) : S_EntSolidD(jg, e, o);
    } else if constexpr (std::is_same_v<Record, TJwwEntSldD>) {  // the "so" and the "sg" solids
      entry.yn == vokta::kKindSolidO ? S_EntSolidO(jg, e, o) : S_EntSolidG(jg, e, o);
    }  // block inserts are never sent
  });
}

}  // namespace reemission

using reemission::S_EntLinep;
using reemission::S_EntSend;
using reemission::TEntOverrides;

// ---- the walks over the drawing-order list --------------------------------------------------------------

void TJGdata::S_EntAll(int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid, int32_t textCol,
                       int32_t mbs, int32_t rgb) {
  SendEntAll(lgrp, lay, col, ltp, wid, textCol, mbs, rgb);
}

bool TJGdata::SendEntAll(int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid, int32_t textCol,
                         int32_t mbs, int32_t rgb) {
  const TEntOverrides o{lgrp, lay, col, ltp, wid, textCol, mbs, rgb};
  if (Zusun) SendMem(u"bz");
  const int32_t n = OrderCount(*this);
  bool stop = false;
  for (int32_t i = 0; i < n && !stop; ++i) {
    stop = i % kEscEvery == 0 && EscapePressed();
    if (!stop) S_EntSend(*this, EntNo[static_cast<size_t>(i)], o);
  }
  if (stop) StopJwwGaibu();
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
  return !stop;
}

// The curve lines are held back in the first pass and sent afterwards, curve number by curve number, each
// curve as one group in drawing order. Instead of scanning the whole list once per curve number and forward
// from every line, the first pass collects the curve lines and one sort groups them per curve; what is sent,
// the look-ahead position handed to S_EntLinep and the Esc poll once per curve number (also for numbers that
// no line carries) stay those of the plain scan.
void TJGdata::S_EntAllp(int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid, int32_t textCol,
                        int32_t mbs, int32_t rgb) {
  SendEntAllp(lgrp, lay, col, ltp, wid, textCol, mbs, rgb);
}

bool TJGdata::SendEntAllp(int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid, int32_t textCol,
                          int32_t mbs, int32_t rgb) {
  const TEntOverrides o{lgrp, lay, col, ltp, wid, textCol, mbs, rgb};
  if (Zusun) SendMem(u"bz");
  const int32_t n = OrderCount(*this);
  int32_t open = 0;
  int32_t largest = 0;
  bool stop = false;
  std::vector<TCurveLine> curveLines;

  for (int32_t i = 0; i < n; ++i) {
    if (i % kEscEvery == 0 && EscapePressed()) {
      stop = true;
      break;
    }
    const TJwwEntNo& entry = EntNo[static_cast<size_t>(i)];
    if (entry.yn != vokta::kKindLine) {
      S_EntSend(*this, entry, o);
    } else if (const TJwwEntLine* line = LineAt(*this, i); line != nullptr) {
      if (line->CrvNo > 0) {
        curveLines.push_back({line->CrvNo, i});
        largest = std::max(largest, line->CrvNo);
      } else {
        S_EntLinep(*this, *line, i, open, o);
      }
    }
  }

  if (!stop && largest > 0) {
    // Positions were collected in ascending order, so a stable sort keeps drawing order inside each curve.
    std::stable_sort(curveLines.begin(), curveLines.end(),
                     [](const TCurveLine& a, const TCurveLine& b) { return a.crv < b.crv; });
    const size_t count = curveLines.size();
    size_t t = 0;
    for (int64_t k = 1; k <= largest; ++k) {
      if (EscapePressed()) {
        stop = true;
        break;
      }
      open = 0;
      for (; t < count && curveLines[t].crv == k; ++t) {
        // The look-ahead sees the next line of this curve right after `pos`; after the last one, nothing.
        const bool more = t + 1 < count && curveLines[t + 1].crv == k;
        const int32_t pos = more ? curveLines[t + 1].pos - 1 : n + 1;
        S_EntLinep(*this, *LineAt(*this, curveLines[t].pos), pos, open, o);
      }
    }
  }

  if (stop) StopJwwGaibu();
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
  return !stop;
}
