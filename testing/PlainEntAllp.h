// The re-emission with curve groups done the plain way, and random drawings to compare it on. The tests and
// the benchmark keep it as the reference that TJGdata::S_EntAllp must match line for line.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>

#include "exchange/JwwGaibu.h"
#include "testing/ModelProbe.h"
#include "util/MyFunc.h"

// S_EntAllp as first described: the curve pass scans the whole drawing-order list once per curve number, and
// from every line of that curve scans forward to the next one to tell S_EntLinep where the group continues.
inline void PlainEntAllp(TJGdata& g, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                         int32_t a7, int32_t a8) {
  const auto curveOf = [&g](int32_t pos) {
    const TJwwEntNo& e = g.EntNo[static_cast<size_t>(pos)];
    return e.yn == vokta::kKindLine ? g.EntLine[static_cast<size_t>(e.no)].CrvNo : 0;
  };
  if (g.Zusun) g.SendMem(u"bz");
  int32_t open = 0;
  int32_t largest = 0;
  bool stop = false;
  for (int32_t i = 0; i < g.EntN; ++i) {
    if (i % 100 == 0 && EscapePressed()) {
      stop = true;
      break;
    }
    const TJwwEntNo e = g.EntNo[static_cast<size_t>(i)];
    if (e.yn != vokta::kKindLine) {
      TJGdataProbe::S_EntSend(g, e, a1, a2, a3, a4, a5, a6, a7, a8);
    } else if (curveOf(i) > 0) {
      largest = std::max(largest, curveOf(i));
    } else {
      TJGdataProbe::S_EntLinep(g, e.no, i, open, a1, a2, a3, a4, a5);
    }
  }
  if (!stop && largest > 0) {
    for (int32_t k = 1; k <= largest; ++k) {
      if (EscapePressed()) {
        stop = true;
        break;
      }
      open = 0;
      for (int32_t i = 0; i < g.EntN; ++i) {
        if (g.EntNo[static_cast<size_t>(i)].yn != vokta::kKindLine || curveOf(i) != k) continue;
        int32_t pos = g.EntN + 1;
        for (int32_t j = i + 1; j < g.EntN; ++j) {
          if (g.EntNo[static_cast<size_t>(j)].yn == vokta::kKindLine && curveOf(j) == k) {
            pos = j - 1;
            break;
          }
        }
        TJGdataProbe::S_EntLinep(g, g.EntNo[static_cast<size_t>(i)].no, pos, open, a1, a2, a3, a4, a5);
      }
    }
  }
  if (stop) g.StopJwwGaibu();
  g.S_LGrp(g.CurLGrp);
  g.S_Lay(g.CurLay);
}

// Random attributes from small sets, so that the last-sent cache both suppresses and lets commands through.
inline void PickRandomAttributes(TJGdata& g, std::mt19937& rng) {
  const auto pick = [&rng](int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
  g.A_LGrp(pick(3));
  g.A_Lay(pick(3));
  g.A_Col(pick(4) == 0 ? 10 : 1 + pick(3), 0);
  g.A_Ltp(1 + pick(2), 0);
  g.A_Wid(pick(2));
  g.A_Attr(pick(8) == 0 ? 1 << pick(5) : 0);
  g.A_PCol(1 + pick(3), 0);
  g.A_SCol(pick(3) * 255);
  g.A_Mjs(pick(3), 2 + pick(2), 2, 0, 1 + pick(2), 0);
  g.A_Mbs(pick(2));
}

// Adds one entity of a random kind other than a line (kind codes 2..15; block inserts through the model's
// own append steps, since no builder makes them).
inline void AddRandomOtherEntity(TJGdata& g, std::mt19937& rng) {
  const double x = static_cast<double>(rng() % 1000);
  const double y = static_cast<double>(rng() % 1000);
  switch (2 + rng() % 14) {
    case vokta::kKindCircle:
      return g.A_Circle(x, y, 5);
    case vokta::kKindArc:
      return g.A_Arc(x, y, 5, 0, 90, 1, 0);
    case vokta::kKindText:
      return g.A_Text(static_cast<int32_t>(rng() % 10), x, y, 1, 0, u"text");
    case vokta::kKindPoint:
      return g.A_Ten(x, y);
    case vokta::kKindMark:
      return g.A_Mark(x, y, 1, 0, 3);
    case vokta::kKindDim:
      return g.A_Dim(x, y, x + 10, y, x, y + 1, 1, 0, u"");
    case vokta::kKindBlock:
      g.SetEntNo(vokta::kKindBlock, g.EntBlkN);
      g.EntBlk.resize(static_cast<size_t>(++g.EntBlkN));
      return;
    case vokta::kKindSolid2:
      return g.A_Solid2(x, y, x + 1, y);
    case vokta::kKindSolid3:
      return g.A_Solid3(x, y, x + 1, y, x, y + 1);
    case vokta::kKindSolid4:
      return g.A_Solid4(x, y, x + 1, y, x + 1, y + 1, x, y + 1);
    case vokta::kKindSolidC:
      return g.A_SolidC(x, y, 5, 1, 0, 0, 90, 0);
    case vokta::kKindSolidE:
      return g.A_SolidD(x, y, 5, 1, 0, 0, 90, 100);
    case vokta::kKindSolidO:
      return g.A_SolidO(x, y, 5, 1, 0, 0, 90, 2);
    default:
      return g.A_SolidG(x, y, 5, 1, 0, 0, 90, 2);
  }
}

// Adds a line of curve `crv` (0: of no curve).
inline void AddCurveLine(TJGdata& g, std::mt19937& rng, int32_t crv) {
  const double x = static_cast<double>(rng() % 1000);
  const double y = static_cast<double>(rng() % 1000);
  g.A_Line(x, y, x + 1 + rng() % 10, y);
  g.EntLine[static_cast<size_t>(g.EntLineN - 1)].CrvNo = crv;
}
