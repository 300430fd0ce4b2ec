// Test access to TJGdata's private write state, through the library's own seam.
#pragma once

#include <string>

#include "exchange/JwwGaibu.h"
#include "exchange/ModelInternals.h"
#include "exchange/ReEmitters.h"

// Static accessors only, holding no state of their own: each returns a reference into the write
// state that TJGdataInternals::WriteState gives for g, so a test can set or read that state around
// a re-emission, and the reference lives only as long as g.
struct TJGdataProbe {
  // The flags come first, then the integer and real values; each accessor names its write-state
  // field directly, so a field renamed there stops this header from compiling.
  static bool& w_FlgLGrp(TJGdata& g) { return TJGdataInternals::WriteState(g).w_FlgLGrp; }
  static bool& w_FlgLay(TJGdata& g) { return TJGdataInternals::WriteState(g).w_FlgLay; }
  static bool& w_FlgCol(TJGdata& g) { return TJGdataInternals::WriteState(g).w_FlgCol; }
  static bool& w_FlgLtp(TJGdata& g) { return TJGdataInternals::WriteState(g).w_FlgLtp; }
  static bool& w_FlgWid(TJGdata& g) { return TJGdataInternals::WriteState(g).w_FlgWid; }
  static bool& w_FlgMjs(TJGdata& g) { return TJGdataInternals::WriteState(g).w_FlgMjs; }
  static bool& w_FlgMbs(TJGdata& g) { return TJGdataInternals::WriteState(g).w_FlgMbs; }
  static bool& w_FlgFont(TJGdata& g) { return TJGdataInternals::WriteState(g).w_FlgFont; }
  static bool& w_FlgPCol(TJGdata& g) { return TJGdataInternals::WriteState(g).w_FlgPCol; }
  static bool& w_FlgSCol(TJGdata& g) { return TJGdataInternals::WriteState(g).w_FlgSCol; }
  static int32_t& w_IPNo(TJGdata& g) { return TJGdataInternals::WriteState(g).w_IPNo; }
  static int32_t& w_LGrp(TJGdata& g) { return TJGdataInternals::WriteState(g).w_LGrp; }
  static int32_t& w_Lay(TJGdata& g) { return TJGdataInternals::WriteState(g).w_Lay; }
  static int32_t& w_Col(TJGdata& g) { return TJGdataInternals::WriteState(g).w_Col; }
  static int32_t& w_Ltp(TJGdata& g) { return TJGdataInternals::WriteState(g).w_Ltp; }
  static int32_t& w_Wid(TJGdata& g) { return TJGdataInternals::WriteState(g).w_Wid; }
  static int32_t& w_Mjs(TJGdata& g) { return TJGdataInternals::WriteState(g).w_Mjs; }
  static double& w_MjsW(TJGdata& g) { return TJGdataInternals::WriteState(g).w_MjsW; }
  static double& w_MjsH(TJGdata& g) { return TJGdataInternals::WriteState(g).w_MjsH; }
  static double& w_MjsD(TJGdata& g) { return TJGdataInternals::WriteState(g).w_MjsD; }
  static int32_t& w_MjsC(TJGdata& g) { return TJGdataInternals::WriteState(g).w_MjsC; }
  static int32_t& w_Mbs(TJGdata& g) { return TJGdataInternals::WriteState(g).w_Mbs; }
  // The font comes back as a reference to the shared text object held in the write state, so
  // assigning through it changes the model itself.
  static vokta::TSharedText& w_Font(TJGdata& g) { return TJGdataInternals::WriteState(g).w_Font; }
  static int32_t& w_Attr(TJGdata& g) { return TJGdataInternals::WriteState(g).w_Attr; }
  static int32_t& w_CrvNo(TJGdata& g) { return TJGdataInternals::WriteState(g).w_CrvNo; }
  static bool& w_CrvFl(TJGdata& g) { return TJGdataInternals::WriteState(g).w_CrvFl; }
  static bool& w_DimFl(TJGdata& g) { return TJGdataInternals::WriteState(g).w_DimFl; }
  static int32_t& w_PtCol(TJGdata& g) { return TJGdataInternals::WriteState(g).w_PtCol; }
  static int32_t& w_SlCol(TJGdata& g) { return TJGdataInternals::WriteState(g).w_SlCol; }

  // The private re-emission steps, for the plain curve pass that tests and benchmarks compare against.
  static void S_EntLinep(TJGdata& g, int32_t no, int32_t pos, int32_t& crv, int32_t lgrp, int32_t lay,
                         int32_t col, int32_t ltp, int32_t wid) {
    // `no` indexes EntLine through size_t with no bounds check, so it must be below
    // EntLine.size(). Only five attributes are taken, and the last three slots of the list passed
    // on are zero. `crv` is passed by reference, so the caller carries it from one line to the
    // next, as PlainEntAllp does with `open`.
    reemission::S_EntLinep(g, g.EntLine[static_cast<size_t>(no)], pos, crv,
                           {lgrp, lay, col, ltp, wid, 0, 0, 0});
  }
  static void S_EntSend(TJGdata& g, const TJwwEntNo& entry, int32_t a1, int32_t a2, int32_t a3, int32_t a4,
                        int32_t a5, int32_t a6, int32_t a7, int32_t a8) {
    // The eight values go on in the order given, as one list, with the entry unchanged.
    reemission::S_EntSend(g, entry, {a1, a2, a3, a4, a5, a6, a7, a8});
  }
};
