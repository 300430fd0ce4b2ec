// Re-emission: every entity of the model goes back to the host as attribute commands plus its entity command,
// with the attributes that the caller overrides. The re-emitters issue every attribute command for every
// entity; the last-sent cache of the attribute commands keeps repeated values out of the answer.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "exchange/JwwGaibu.h"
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
  return static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(std::max(jg.EntN, 0)), jg.EntNo.size()));
}

template <typename T>
bool Exists(int32_t no, int32_t count, const std::vector<T>& array) {
  return no >= 0 && no < count && static_cast<size_t>(no) < array.size();
}

// The line that position `pos` of the drawing-order list names, or nullptr when it names no line.
const TJwwEntLine* LineAt(const TJGdata& jg, int64_t pos) {
  if (pos < 0 || pos >= OrderCount(jg)) return nullptr;
  const TJwwEntNo& entry = jg.EntNo[static_cast<size_t>(pos)];
  if (entry.yn != kKindLine || !Exists(entry.no, jg.EntLineN, jg.EntLine)) return nullptr;
  return &jg.EntLine[static_cast<size_t>(entry.no)];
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
    if (att.Col == 10) {
      jg.S_SCol(color);
    } else {
      jg.S_Col(att.Col, 0);
    }
  } else if (col == 10) {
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

// ---- one re-emitter per kind --------------------------------------------------------------------------

void TJGdata::S_EntLine(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid) {
  const TJwwEntLine& e = EntLine[static_cast<size_t>(no)];
  SendLayer(*this, e.att, lgrp, lay);
  SendLineStyle(*this, e.att, col, ltp, wid);
  S_Attr(e.att.Attr);
  S_Line(e.x1, e.y1, e.x2, e.y2);
}

void TJGdata::S_EntLinep(int32_t no, int32_t pos, int32_t& crv, int32_t lgrp, int32_t lay, int32_t col,
                         int32_t ltp, int32_t wid) {
  const TJwwEntLine& e = EntLine[static_cast<size_t>(no)];
  SendLayer(*this, e.att, lgrp, lay);
  SendLineStyle(*this, e.att, col, ltp, wid);
  if (e.CrvNo > 0 && e.CrvNo != crv) {
    S_PLineStart();
    crv = e.CrvNo;
  }
  S_Attr(e.att.Attr);
  S_Line(e.x1, e.y1, e.x2, e.y2);
  // The group stays open when the entry right after `pos` is a line of the same curve.
  const TJwwEntLine* next = LineAt(*this, static_cast<int64_t>(pos) + 1);
  if (crv > 0 && next != nullptr && next->CrvNo == crv) return;
  if (crv > 0) S_PLineEnd();
  crv = 0;
}

void TJGdata::S_EntCircle(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid) {
  const TJwwEntCircle& e = EntCirc[static_cast<size_t>(no)];
  SendLayer(*this, e.att, lgrp, lay);
  SendLineStyle(*this, e.att, col, ltp, wid);
  S_Attr(e.att.Attr);
  S_Circle(e.cx, e.cy, e.cr);
}

void TJGdata::S_EntArc(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid) {
  const TJwwEntArc& e = EntArc[static_cast<size_t>(no)];
  SendLayer(*this, e.att, lgrp, lay);
  SendLineStyle(*this, e.att, col, ltp, wid);
  S_Attr(e.att.Attr);
  S_Arc(e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka);
}

void TJGdata::S_EntText(int32_t no, int32_t lgrp, int32_t lay, int32_t mcol, int32_t mbs) {
  const TJwwEntText& e = EntText[static_cast<size_t>(no)];
  SendLayer(*this, e.att, lgrp, lay);
  SendTextStyle(*this, e, mcol, mbs);
  S_Attr(e.att.Attr);
  S_Text(e.no, e.x1, e.y1, e.x2, e.y2, e.st);
}

void TJGdata::S_EntTen(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t wid) {
  const TJwwEntPnt& e = EntPnt[static_cast<size_t>(no)];
  SendLayer(*this, e.att, lgrp, lay);
  SendPointStyle(*this, e.att, col, wid);
  S_Attr(e.att.Attr);
  S_Ten(e.px, e.py);
}

void TJGdata::S_EntMark(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t wid) {
  const TJwwEntMark& e = EntMark[static_cast<size_t>(no)];
  SendLayer(*this, e.att, lgrp, lay);
  SendPointStyle(*this, e.att, col, wid);
  S_Attr(e.att.Attr);
  S_Mark(e.px, e.py, e.bai, e.ang, e.cod);
}

void TJGdata::S_EntDim(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid,
                       int32_t mcol, int32_t mbs) {
  const TJwwEntDim& e = EntDim[static_cast<size_t>(no)];
  SendLayer(*this, e.att, lgrp, lay);
  SendLineStyle(*this, e.lin.att, col, ltp, wid);
  SendTextStyle(*this, e.txt, mcol, mbs);
  S_Attr(e.att.Attr);
  S_Dim(e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2, e.txt.x1, e.txt.y1, e.txt.x2, e.txt.y2, e.txt.st);
}

void TJGdata::S_EntSolid2(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t scol, int32_t wid) {
  const TJwwEntSld2& e = EntSld2[static_cast<size_t>(no)];
  SendLayer(*this, e.att, lgrp, lay);
  SendSolidColor(*this, e.att, e.Color, col, scol);
  S_Wid(Pick(wid, e.att.Wid));
  S_Attr(e.att.Attr);
  S_Solid2(e.x1, e.y1, e.x2, e.y2);
}

void TJGdata::S_EntSolid3(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t scol) {
  const TJwwEntSld3& e = EntSld3[static_cast<size_t>(no)];
  SendLayer(*this, e.att, lgrp, lay);
  SendSolidColor(*this, e.att, e.Color, col, scol);
  S_Attr(e.att.Attr);
  S_Solid3(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3);
}

void TJGdata::S_EntSolid4(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t scol) {
  const TJwwEntSld4& e = EntSld4[static_cast<size_t>(no)];
  SendLayer(*this, e.att, lgrp, lay);
  SendSolidColor(*this, e.att, e.Color, col, scol);
  S_Attr(e.att.Attr);
  S_Solid4(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4);
}

void TJGdata::S_EntSolidC(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t scol) {
  const TJwwEntSldC& e = EntSldC[static_cast<size_t>(no)];
  SendLayer(*this, e.att, lgrp, lay);
  SendSolidColor(*this, e.att, e.Color, col, scol);
  S_Attr(e.att.Attr);
  S_SolidC(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
}

void TJGdata::S_EntSolidD(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t scol, int32_t wid) {
  const TJwwEntSldC& e = EntSldE[static_cast<size_t>(no)];
  SendLayer(*this, e.att, lgrp, lay);
  SendSolidColor(*this, e.att, e.Color, col, scol);
  S_Wid(Pick(wid, e.att.Wid));
  S_Attr(e.att.Attr);
  S_SolidD(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
}

void TJGdata::S_EntSolidO(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t scol) {
  const TJwwEntSldD& e = EntSldO[static_cast<size_t>(no)];
  SendLayer(*this, e.att, lgrp, lay);
  SendSolidColor(*this, e.att, e.Color, col, scol);
  S_Attr(e.att.Attr);
  S_SolidO(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
}

void TJGdata::S_EntSolidG(int32_t no, int32_t lgrp, int32_t lay, int32_t col, int32_t scol) {
  const TJwwEntSldD& e = EntSldG[static_cast<size_t>(no)];
  SendLayer(*this, e.att, lgrp, lay);
  SendSolidColor(*this, e.att, e.Color, col, scol);
  S_Attr(e.att.Attr);
  S_SolidG(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
}

// ---- the walks over the drawing-order list --------------------------------------------------------------

void TJGdata::S_EntSend(const TJwwEntNo& entry, const TEntOverrides& o) {
  const int32_t no = entry.no;
  switch (entry.yn) {
    case kKindLine:
      if (Exists(no, EntLineN, EntLine)) S_EntLine(no, o.lgrp, o.lay, o.col, o.ltp, o.wid);
      break;
    case kKindCircle:
      if (Exists(no, EntCircN, EntCirc)) S_EntCircle(no, o.lgrp, o.lay, o.col, o.ltp, o.wid);
      break;
    case kKindArc:
      if (Exists(no, EntArcN, EntArc)) S_EntArc(no, o.lgrp, o.lay, o.col, o.ltp, o.wid);
      break;
    case kKindText:
      if (Exists(no, EntTextN, EntText)) S_EntText(no, o.lgrp, o.lay, o.mcol, o.mbs);
      break;
    case kKindPoint:
      if (Exists(no, EntPntN, EntPnt)) S_EntTen(no, o.lgrp, o.lay, o.col, o.wid);
      break;
    case kKindMark:
      if (Exists(no, EntMarkN, EntMark)) S_EntMark(no, o.lgrp, o.lay, o.col, o.wid);
      break;
    case kKindDim:
      if (Exists(no, EntDimN, EntDim)) S_EntDim(no, o.lgrp, o.lay, o.col, o.ltp, o.wid, o.mcol, o.mbs);
      break;
    case kKindSolid2:
      if (Exists(no, EntSld2N, EntSld2)) S_EntSolid2(no, o.lgrp, o.lay, o.col, o.scol, o.wid);
      break;
    case kKindSolid3:
      if (Exists(no, EntSld3N, EntSld3)) S_EntSolid3(no, o.lgrp, o.lay, o.col, o.scol);
      break;
    case kKindSolid4:
      if (Exists(no, EntSld4N, EntSld4)) S_EntSolid4(no, o.lgrp, o.lay, o.col, o.scol);
      break;
    case kKindSolidC:
      if (Exists(no, EntSldCN, EntSldC)) S_EntSolidC(no, o.lgrp, o.lay, o.col, o.scol);
      break;
    case kKindSolidE:
      if (Exists(no, EntSldEN, EntSldE)) S_EntSolidD(no, o.lgrp, o.lay, o.col, o.scol, o.wid);
      break;
    case kKindSolidO:
      if (Exists(no, EntSldON, EntSldO)) S_EntSolidO(no, o.lgrp, o.lay, o.col, o.scol);
      break;
    case kKindSolidG:
      if (Exists(no, EntSldGN, EntSldG)) S_EntSolidG(no, o.lgrp, o.lay, o.col, o.scol);
      break;
    default:  // block inserts are never sent; unknown codes are passed over
      break;
  }
}

void TJGdata::S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                       int32_t a8) {
  SendEntAll(a1, a2, a3, a4, a5, a6, a7, a8);
}

bool TJGdata::SendEntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                         int32_t a8) {
  const TEntOverrides o{a1, a2, a3, a4, a5, a6, a7, a8};
  if (Zusun) SendMem(u"bz");
  const int32_t n = OrderCount(*this);
  bool stop = false;
  for (int32_t i = 0; i < n && !stop; ++i) {
    stop = i % kEscEvery == 0 && EscapePressed();
    if (!stop) S_EntSend(EntNo[static_cast<size_t>(i)], o);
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
void TJGdata::S_EntAllp(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                        int32_t a8) {
  SendEntAllp(a1, a2, a3, a4, a5, a6, a7, a8);
}

bool TJGdata::SendEntAllp(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                          int32_t a8) {
  const TEntOverrides o{a1, a2, a3, a4, a5, a6, a7, a8};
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
    if (entry.yn != kKindLine) {
      S_EntSend(entry, o);
    } else if (const TJwwEntLine* line = LineAt(*this, i); line != nullptr) {
      if (line->CrvNo > 0) {
        curveLines.push_back({line->CrvNo, i});
        largest = std::max(largest, line->CrvNo);
      } else {
        S_EntLinep(entry.no, i, open, o.lgrp, o.lay, o.col, o.ltp, o.wid);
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
        const int32_t no = EntNo[static_cast<size_t>(curveLines[t].pos)].no;
        S_EntLinep(no, pos, open, o.lgrp, o.lay, o.col, o.ltp, o.wid);
      }
    }
  }

  if (stop) StopJwwGaibu();
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
  return !stop;
}
