// The host-exchange library: the entity records and TJGdata, the object through which an external tool
// reads the host's selection from JWC_TEMP.TXT, holds it as a drawing model, and answers with commands.
//
// The methods are declared here in one class and defined across one .cpp per area:
//   Model.cpp           records, defaults, drawing-order list, chunked growth
//   TempFileReader.cpp  loading, tokenizer, dispatch of header / attribute / mode lines
//   EntityReader.cpp    the entity lines of the transfer file
//   CommandBuffer.cpp   output buffer, attribute commands with the last-sent cache, saving the answer
//   EntityCommands.cpp  entity commands
//   ReEmission.cpp      sending read entities back with overridden attributes
//   Builders.cpp        attribute setters and entity builders of the model
// Nothing here throws: failures are absorbed where they happen. EntityKinds.h walks the model by kind code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ExchangeResult.h"

// Attributes of one entity.
struct TJwwEntAttr {
  int32_t IPNo = 0;  // indicated point that picked the entity; 0 = none
  int32_t LGrp = 0;  // layer group 0..15
  int32_t Lay = 0;   // layer 0..15
  int32_t Col = 0;   // colour number; 10 on a solid: its own RGB `Color` applies
  int32_t Ltp = 0;   // line type
  int32_t Wid = 0;   // line width
  int32_t Attr = 0;  // attribute bits: z1 = 1, z2 = 2, z3 = 4, z4 = 8, z5 = 16
};

// One entry of the drawing-order list: kind code and index into that kind's array.
struct TJwwEntNo {
  int32_t yn = 0;
  int32_t no = 0;
};

struct TJwwIndPoint {
  bool flg = false;
  double x = 0.0;
  double y = 0.0;
  int32_t sta = 0;  // 0 plain, 1 "-", 2 "ln", 3 "ci", 4 "ch"
};

struct TJwwPLine {
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct TJwwEntLine {
  TJwwEntAttr att;
  int32_t CrvNo = 0;  // curve number, 0 = no curve
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct TJwwEntCircle {
  TJwwEntAttr att;
  double cx = 0.0, cy = 0.0, cr = 0.0;
};

struct TJwwEntArc {
  TJwwEntAttr att;
  double cx = 0.0, cy = 0.0, cr = 0.0, sa = 0.0, ea = 0.0, he = 0.0, ka = 0.0;
};

namespace vokta {

// A text that many records hold, such as the font name that every text after a font line takes: copies share
// one immutable string instead of each owning the characters. It reads like the std::u16string it holds and
// is replaced as a whole, never changed in place.
class TSharedText {
 public:
  TSharedText() = default;
  TSharedText(std::u16string text) : text_(std::make_shared<const std::u16string>(std::move(text))) {}
  TSharedText(std::u16string_view text) : TSharedText(std::u16string(text)) {}
  TSharedText(const char16_t* text) : TSharedText(std::u16string(text)) {}

  const std::u16string& str() const { return text_ ? *text_ : Empty(); }
  operator const std::u16string&() const { return str(); }
  operator std::u16string_view() const { return str(); }
  bool empty() const { return str().empty(); }
  size_t size() const { return str().size(); }
  friend bool operator==(const TSharedText& a, std::u16string_view b) { return a.str() == b; }

 private:
  static const std::u16string& Empty() {
    static const std::u16string empty;
    return empty;
  }
  std::shared_ptr<const std::u16string> text_;
};

}  // namespace vokta

struct TJwwEntText {
  TJwwEntAttr att;
  int32_t no = 0;  // text keyword index 0..9
  int32_t cc = 0;  // cc value 0..8
  int32_t cn = 0;  // text kind number
  double mw = 0.0, mh = 0.0, md = 0.0;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  vokta::TSharedText fo;  // font name
  std::u16string st;      // the text
};

struct TJwwEntPnt {
  TJwwEntAttr att;
  double px = 0.0, py = 0.0;
};

struct TJwwEntMark {
  TJwwEntAttr att;
  double px = 0.0, py = 0.0, bai = 0.0, ang = 0.0;
  int32_t cod = 0;
};

struct TJwwEntDim {
  TJwwEntAttr att;
  TJwwEntLine lin;
  TJwwEntText txt;
};

struct TJwwEntBlk {
  TJwwEntAttr att;
  double px = 0.0, py = 0.0;
  std::u16string nam;
};

struct TJwwEntSld2 {
  TJwwEntAttr att;
  int32_t Color = 0;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct TJwwEntSld3 {
  TJwwEntAttr att;
  int32_t Color = 0;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0;
};

struct TJwwEntSld4 {
  TJwwEntAttr att;
  int32_t Color = 0;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0, x4 = 0.0, y4 = 0.0;
};

struct TJwwEntSldC {
  TJwwEntAttr att;
  int32_t Color = 0;
  double cx = 0.0, cy = 0.0, cr = 0.0, he = 0.0, ka = 0.0, sa = 0.0, da = 0.0;
  int32_t fl = 0;
};

struct TJwwEntSldD {
  TJwwEntAttr att;
  int32_t Color = 0;
  double cx = 0.0, cy = 0.0, cr = 0.0, he = 0.0, ka = 0.0, sa = 0.0, da = 0.0, ri = 0.0;
};

// One of the host's ten text kinds.
struct TJwwMojisyu {
  double MjsW = 3.0, MjsH = 3.0, MjsD = 0.0;
  int32_t MjsC = 2;
};

namespace vokta {

// Entity kind codes of the drawing-order list.
enum TJwwKind : int32_t {
  kKindLine = 1,
  kKindCircle = 2,
  kKindArc = 3,
  kKindText = 4,
  kKindPoint = 5,
  kKindMark = 6,
  kKindDim = 7,
  kKindBlock = 8,
  kKindSolid2 = 9,
  kKindSolid3 = 10,
  kKindSolid4 = 11,
  kKindSolidC = 12,
  kKindSolidE = 13,
  kKindSolidO = 14,
  kKindSolidG = 15,
};

}  // namespace vokta

class TLineTokens;

namespace vokta {

// What a model holds that a tool reads and may change: the host's header data and current attributes, the
// indicated points, the layer tables, the entities, the command buffer. TJGdata is one.
struct TJwwModel {
  // ---- header data
  bool MojiCode = false;
  double Jikukaku = 0.0;
  std::u16string ZumenFile;
  double LGrpScale[16] = {};
  double ZumenXsize = 1189.0, ZumenYsize = 841.0;
  TJwwMojisyu Mojisyu[11];  // entries 1..10; entry 0 is unused
  int32_t RGB[356] = {};
  bool Zusun = false;
  double AreaX1 = 0.0, AreaY1 = 0.0, AreaX2 = 0.0, AreaY2 = 0.0;

  // ---- the host's current attributes
  int32_t CurLGrp = 0;
  int32_t CurLay = 0;
  int32_t CurCol = 1;
  int32_t CurLtp = 1;
  int32_t CurWid = 0;
  int32_t CurMjs = 1;
  double CurMjsW = 2.0, CurMjsH = 2.0, CurMjsD = 0.0;
  int32_t CurMjsC = 1;
  std::u16string CurFont;

  // ---- points, tables and entities
  std::vector<TJwwIndPoint> IPoints;  // indexed by number 1..99
  int32_t IPointN = 0;
  bool WidF = false;
  std::vector<int32_t> LGrpStat;
  std::vector<std::u16string> LGrpName;
  std::vector<int32_t> LayStat;  // index = layer group * 16 + layer
  std::vector<std::u16string> LayName;
  int32_t EntN = 0;
  std::vector<TJwwEntNo> EntNo;
  int32_t EntLineN = 0;
  std::vector<TJwwEntLine> EntLine;
  TJwwEntLine EntSunLine;  // the line of the dimension being read
  int32_t EntCircN = 0;
  std::vector<TJwwEntCircle> EntCirc;
  int32_t EntArcN = 0;
  std::vector<TJwwEntArc> EntArc;
  int32_t EntTextN = 0;
  std::vector<TJwwEntText> EntText;
  int32_t EntPntN = 0;
  std::vector<TJwwEntPnt> EntPnt;
  int32_t EntMarkN = 0;
  std::vector<TJwwEntMark> EntMark;
  int32_t EntDimN = 0;
  std::vector<TJwwEntDim> EntDim;
  int32_t EntBlkN = 0;
  std::vector<TJwwEntBlk> EntBlk;
  int32_t EntSld2N = 0;
  std::vector<TJwwEntSld2> EntSld2;
  int32_t EntSld3N = 0;
  std::vector<TJwwEntSld3> EntSld3;
  int32_t EntSld4N = 0;
  std::vector<TJwwEntSld4> EntSld4;
  int32_t EntSldCN = 0;
  std::vector<TJwwEntSldC> EntSldC;
  int32_t EntSldEN = 0;
  std::vector<TJwwEntSldC> EntSldE;
  int32_t EntSldON = 0;
  std::vector<TJwwEntSldD> EntSldO;
  int32_t EntSldGN = 0;
  std::vector<TJwwEntSldD> EntSldG;
  int32_t t_MemN = 0;
  std::vector<std::u16string> t_Mem;  // the output command buffer
  int32_t t_PLineN = 0;
  std::vector<TJwwPLine> t_PLine;  // collected curve segments
  int32_t aCol = 0;                // display colour of the last colour given to A_Col, A_Mjs or A_PCol
  int32_t aSCol = 0;               // display colour of the current solid colour
};

// The reader's running attributes, the writer's last-sent cache and the builders' input: TJGdata's private
// state, kept in one record so that moving a model moves it whole.
struct TJwwWriteState {
  bool w_FlgLGrp = true, w_FlgLay = true, w_FlgCol = true, w_FlgLtp = true, w_FlgWid = true;
  bool w_FlgMjs = true, w_FlgMbs = true, w_FlgFont = true, w_FlgPCol = true, w_FlgSCol = true;
  int32_t w_IPNo = 0;
  int32_t w_LGrp = 0;
  int32_t w_Lay = 0;
  int32_t w_Col = 1;
  int32_t w_Ltp = 1;
  int32_t w_Wid = 0;
  int32_t w_Mjs = 1;
  double w_MjsW = 2.0, w_MjsH = 2.0, w_MjsD = 0.0;
  int32_t w_MjsC = 1;
  int32_t w_Mbs = 0;
  TSharedText w_Font;
  int32_t w_Attr = 0;
  int32_t w_CrvNo = 0;
  bool w_CrvFl = false;
  bool w_DimFl = false;
  int32_t w_PtCol = 1;
  int32_t w_SlCol = 0;
};

}  // namespace vokta

class TJGdata : public vokta::TJwwModel, private vokta::TJwwWriteState {
  friend struct TJGdataInternals;  // the library's own steps and its tests (ModelInternals.h, in the tree)
  friend void PutLine(TJGdata& jg, std::u16string_view line);  // the command buffer's one way in

 public:
  // One line per method: what it sends (appends to the command buffer t_Mem), drops or corrects. The details
  // are in docs/library.md. Nothing here throws.

  // ---- model
  TJGdata();  // an empty model with the host's defaults (DataInit)
  virtual ~TJGdata();
  TJGdata(const TJGdata&) = default;
  TJGdata& operator=(const TJGdata&) = default;
  // Moving takes the arrays over without copying them; the moved-from model is left empty (no entities, no
  // commands, every count 0, its tables unallocated) until DataInit gives it the host's defaults again.
  TJGdata(TJGdata&& other) noexcept;
  TJGdata& operator=(TJGdata&& other) noexcept;
  void DataInit();      // back to the defaults: empty arrays, counts 0, header and write state reset
  void DataFree();      // releases every array; the counts stay, so only DataInit or destruction may follow
  void StopJwwGaibu();  // drops every command queued so far (the buffer empties)
  void SetEntNo(int32_t a_yn, int32_t a_no);  // appends (kind, index) to the drawing-order list EntNo
  void SetEntAttr(TJwwEntAttr& at) const;     // fills `at` with the attributes that a new entity takes
  // True when memory ran out inside the library since the last DataInit: the read that ran out left the
  // model at its defaults, or the command buffer that ran out was discarded and is not written. The library
  // absorbs the failure; this tells callers that report it why.
  bool RanOutOfMemory() const { return outOfMemory_; }

  // ---- reading the transfer file
  // Loads `fn` (BOM: UTF-8 or UTF-16, else the ANSI code page) and appends its contents to the model; a
  // missing or unreadable file adds nothing. True when the file was read, whatever it held.
  bool OpenTempFile(const std::u16string& fn);
  // The same read, saying what became of it: Ok; NotATransferFile when the file was read but its bytes do
  // not look like a transfer file or an answer (WriteTempFile then refuses to write over it); the file's own
  // failure (Missing, NotAFile, AccessDenied, InUse, ...) with nothing added; OutOfMemory, with the line
  // where reading stopped and the model at its defaults.
  vokta::TExchangeResult ReadTransferFile(const std::u16string& path);
  // The same read from a file's bytes, for callers that hold them already (and the fuzzing harnesses).
  vokta::TExchangeResult ReadTempBytes(std::string bytes);
  // Acts on one line as if it came from the transfer file (the reader's own step, public for tools and tests
  // that feed lines from elsewhere).
  void ParseTempLine(std::u16string_view line);

  // ---- output buffer and attribute commands: each sends its line only when the host lacks the value
  void SendMem(std::u16string_view s);    // sends `s` as it is, line breaks taken out
  void S_Init();                          // from reading to writing: forgets what was sent, so all goes again
  void S_Comment(std::u16string_view s);  // sends "h#" and a message that the host shows
  void S_Area();                          // sends back the host's area "hn" AreaX1 .. AreaY2
  // Sends the layer group "lg" (one hex digit); a written one makes the next S_Lay write too.
  void S_LGrp(int32_t lgrp);
  void S_Lay(int32_t lay);                // sends the layer "ly" (one hex digit)
  void S_Col(int32_t col, int32_t mode);  // sends the line colour "lc"; mode 1: a colour-list position
  void S_Ltp(int32_t ltp, int32_t mode);  // sends the line type "lt"; mode 1: a line-type-list position
  // Sends the width "lw", only to a host that sent one (WidF); -1 is the host's, outside 0..30000 becomes 0.
  void S_Wid(int32_t wid);
  // Sends the text kind "cn" (kind 0: with its own sizes and colour); a kind outside 0..10 is the host's.
  void S_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode);
  void S_Mbs(int32_t mbs);                 // sends the text's cc value "cc"; outside 0..8 becomes 0
  void S_Font(std::u16string_view fnt);    // sends the font "cn\"$"; empty or "<>" is the host's current font
  void S_PCol(int32_t col, int32_t mode);  // sends the colour of points and markers "pn"; mode as S_Col
  void S_SCol(int32_t col);                // sends the solid colour "lc10 rgb"; outside 0..0xFFFFFF: 0
  void S_SColRGB(int32_t r, int32_t g, int32_t b);  // S_SCol by parts; a part outside 0..255 becomes 0
  void S_Attr(int32_t att);                         // sends "z1".."z5" for the bits 1..16 (z5 wins over z4)
  void S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5);                 // the same, bit by bit
  void S_Attr(int32_t at1, int32_t at2, int32_t at3, int32_t at4, int32_t at5);  // the same, non-zero is set
  int32_t GetColorDisp(int32_t col) const;  // a colour number's display RGB; 0 for one without a shade
  void CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2) const;  // a1 = a2
  // Writes the buffer over the host's file `fn` ("hq" when empty). When that fails, the host's file is
  // removed, so that the host never reads its own selection back as commands; a file that MayAnswerOver
  // refuses stays as it is. The result is always false.
  bool SaveTempFile(const std::u16string& fn);
  // The same write, saying what became of it, and leaving whatever stands at `fn` as it was when it fails
  // (for callers that report it, such as the CLI, and whose file may be a user's own): NotATransferFile when
  // MayAnswerOver refuses `fn` (or why a file there cannot be read to judge it), OutOfMemory when the
  // answer did not fit, else the save's own result.
  vokta::TExchangeResult WriteTempFile(const std::u16string& fn);
  // Whether an answer may go over `path`: when this model read it last, its bytes then looked like a
  // transfer file or an answer; otherwise no plain file stands there, or the one there looks like one now.
  bool MayAnswerOver(const std::u16string& path) const;

  // ---- entity commands: each sends its entity's line; degenerate geometry (points closer than 1e-10 on both
  // axes, radii at or below 1e-10) is dropped
  void S_Line(double x1, double y1, double x2, double y2);  // sends a line; drops one of coinciding ends
  void S_PLineStart();                                      // sends "pl": the next entities form one curve
  void S_PLineEnd();                                        // sends "#": the curve ends
  void S_PLineSet(double px1, double py1, double px2, double py2);  // collects a curve segment, sends nothing
  void S_PLine();                  // sends the collected segments, as one curve when more than one
  void S_PLineReset();             // forgets the collected segments
  void S_Ten(double x, double y);  // sends a point "pt"
  // Sends a marker "pt" with five fields; a code outside -7..11 becomes -3, a size of zero 1.
  void S_Mark(double x, double y, double bai, double ang, int32_t cod);
  void S_Circle(double x, double y, double r);  // sends a circle "ci"; drops a radius at or below 1e-10
  // Sends an arc "ci" with seven fields; drops a radius at or below 1e-10 and a zero height ratio.
  void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);
  // Sends a text under the keyword of `no` (outside 0..9: "ch"); drops a blank text and a zero direction.
  void S_Text(int32_t no, double x1, double y1, double x2, double y2, std::u16string_view m);
  // Sends a dimension "msg", line, "cs" text (its length when blank); drops coinciding ends, zero direction.
  void S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2,
             std::u16string_view m);
  void S_Solid2(double x1, double y1, double x2, double y2);  // sends "sl" with two corners; drops coinciding
  // Sends "sl" with three corners; drops one with any two corners coinciding.
  void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
  // Sends "sl" with four corners; coinciding neighbours make it three-point, a collapsed diagonal nothing.
  void S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
  // Sends "sc"; drops a too small radius, a zero height ratio and a code other than 0, 5, 100, -1.
  void S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod);
  // Sends "se"; drops a too small radius, a zero height ratio and a code other than 0, 100.
  void S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod);
  // Sends "so"; drops a too small outer or inner radius, an inner reaching the outer, a zero height ratio.
  void S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri);
  // Sends "sg"; drops what S_SolidO drops.
  void S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri);

  // ---- re-emission of the model's entities. The overrides: `lgrp` and `lay` apply when in 0..15, else each
  // entity keeps its own; `col` (lines, circles, arcs, dimension lines, points, solids), `ltp`, `wid`,
  // `textCol` and `mbs` (texts) apply unless -1; `rgb` is the solids' colour when `col` is 10. What is sent
  // is added to the host's drawing as new entities; no command removes the selected ones.
  // Sends "bz" first when the host's file had it (Zusun), every entity but block inserts in drawing order
  // with its attribute commands, then the host's layer group and layer; Esc held (polled every 100 entities)
  // drops the whole buffer, commands queued before the call included.
  void S_EntAll(int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid, int32_t textCol,
                int32_t mbs, int32_t rgb);
  // The same, with the lines of each curve sent after all other entities, one group per curve.
  void S_EntAllp(int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid, int32_t textCol,
                 int32_t mbs, int32_t rgb);
  // S_EntAll and S_EntAllp telling whether they ran to the end: false when Esc stopped them and the entities
  // were discarded (for callers that report it, such as the CLI).
  bool SendEntAll(int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid, int32_t textCol,
                  int32_t mbs, int32_t rgb);
  bool SendEntAllp(int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid, int32_t textCol,
                   int32_t mbs, int32_t rgb);

  // ---- attribute setters: change the write state (and so the last-sent cache), send nothing
  void A_LGrp(int32_t lgrp);              // the layer group of new entities
  void A_Lay(int32_t lay);                // the layer of new entities
  void A_Col(int32_t col, int32_t mode);  // the colour of new entities (mode as S_Col); aCol its display RGB
  void A_Ltp(int32_t ltp, int32_t mode);  // the line type of new entities (mode as S_Ltp)
  void A_Wid(int32_t wid);                // the width; -1 the host's, outside 0..30000: 0
  void A_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode);  // the text kind
  void A_Mbs(int32_t mbs);                 // the texts' cc value; outside 0..8 becomes 0
  void A_Font(std::u16string_view fnt);    // the texts' font; empty or "<>" is the host's current font
  void A_PCol(int32_t col, int32_t mode);  // the colour of points and markers; aCol its display RGB
  void A_SCol(int32_t col);                // the solid colour; outside 0..0xFFFFFF: 0; aSCol holds it
  void A_SColRGB(int32_t r, int32_t g, int32_t b);  // A_SCol by parts; a part outside 0..255 becomes 0
  void A_Attr(int32_t att);                         // the marks z1..z5 (bits 1..16; z5 wins over z4)

  // ---- entity builders: add one entity to the model as the reader would, with the write state's
  // attributes, or exactly those of `at` in the second form; they drop what the matching S_ command drops
  void A_Line(double ax1, double ay1, double ax2, double ay2);  // a line
  void A_Line(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2);
  void A_Ten(double ax, double ay);  // a point in the points' colour
  void A_Ten(const TJwwEntAttr& at, double ax, double ay);
  // A marker; a code outside -7..11 becomes -3, a size of zero 1.
  void A_Mark(double ax, double ay, double abai, double aang, int32_t acod);
  void A_Mark(const TJwwEntAttr& at, double ax, double ay, double abai, double aang, int32_t acod);
  void A_Circle(double ax, double ay, double ar);  // a circle
  void A_Circle(const TJwwEntAttr& at, double ax, double ay, double ar);
  // An arc; a zero height ratio becomes 1 (the arc command would drop it).
  void A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka);
  void A_Arc(const TJwwEntAttr& at, double ax, double ay, double ar, double asa, double aea, double ah,
             double aka);
  // A text with the text kind, cc value and font set; a number outside 0..9 becomes 0.
  void A_Text(int32_t ano, double ax1, double ay1, double ax2, double ay2, std::u16string_view am);
  void A_Text(const TJwwEntAttr& at, int32_t ano, double ax1, double ay1, double ax2, double ay2,
              std::u16string_view am);
  // A dimension; without a text it shows its length.
  void A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2,
             std::u16string_view m);
  void A_Dim(const TJwwEntAttr& at, double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
             double tx2, double ty2, std::u16string_view m);
  void A_Solid2(double ax1, double ay1, double ax2, double ay2);  // a two-point solid in the solid colour
  void A_Solid2(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2);
  // A three-point solid in the solid colour.
  void A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3);
  void A_Solid3(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3,
                double ay3);
  // A four-point solid, or the three-point solid it reduces to (which takes `at` too).
  void A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3, double ax4,
                double ay4);
  void A_Solid4(const TJwwEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                double ax4, double ay4);
  // An "sc" solid (EntSldC) in the solid colour.
  void A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada, int32_t acod);
  void A_SolidC(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka, double asa,
                double ada, int32_t acod);
  // An "se" solid (EntSldE) in the solid colour.
  void A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada, int32_t acod);
  void A_SolidD(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka, double asa,
                double ada, int32_t acod);
  // An "so" solid (EntSldO) in the solid colour.
  void A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada, double ari);
  void A_SolidO(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka, double asa,
                double ada, double ari);
  // An "sg" solid (EntSldG) in the solid colour.
  void A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada, double ari);
  void A_SolidG(const TJwwEntAttr& at, double ax, double ay, double ar, double ah, double aka, double asa,
                double ada, double ari);

 private:
  bool outOfMemory_ = false;
  // Answer lines that the fill job formatted straight into the file's bytes (ASCII, each line ending in
  // CR LF), a run at a time: each run follows the first `after` lines of t_Mem.
  struct TEncodedRun {
    size_t after = 0;
    int32_t lines = 0;
    std::string bytes;
  };
  std::vector<TEncodedRun> encoded_;
  // While a file is read: how many of its lines, from the current one on, can still make an entity (0 while
  // not known). An array that outgrows its first chunk is reserved that far at once, so that it is never
  // copied into a larger one later: a copy would hold the array twice at its largest.
  size_t readRoom_ = 0;
  // The file read last and whether its bytes looked like a transfer file: an answer never replaces what did
  // not (MayAnswerOver).
  struct TReadVerdict {
    std::u16string path;
    bool foreign = false;
  } lastRead_;
  // MayAnswerOver with the reason: NotATransferFile, or why the file there cannot be read to judge it.
  vokta::TExchangeResult CheckAnswerPlace(const std::u16string& path) const;
  void LeaveEmpty() noexcept;  // what a move leaves behind
  // Returns the model to its defaults after memory ran out while reading, and remembers that it happened.
  void ForgetAfterOutOfMemory();

  // ---- implementation steps shared by the reader and the builders (they use the private write state)
  // Adds one entity of `kind` the way every producer does: drawing-order entry, count, chunked growth,
  // attributes from the write state. The caller fills the remaining fields.
  template <typename T>
  T& AppendEntity(int32_t kind, std::vector<T>& array, int32_t& count);
  // Fills a text's cc value, kind number, sizes, colour and font from the write state (the sizes and colour
  // of a kind 1..10 come from Mojisyu).
  void SetEntText(TJwwEntText& t) const;

  // The reader: one tokenizer buffer per file, then the handlers of the line groups in the host's order.
  // What the reader made of a line: nothing, a keyword's line, or any other line of four tokens (which it
  // reads as a line entity whatever they are).
  enum class TLineUse { None, Keyword, FourTokens };
  TLineUse ParseTempLine(std::u16string_view line, TLineTokens& tokens);
  bool ReadHeaderLine(const TLineTokens& t);
  bool ReadNameLine(const TLineTokens& t);
  bool ReadAttributeLine(const TLineTokens& t);
  bool ReadModeLine(const TLineTokens& t);
  bool ReadIndicatedPoint(const TLineTokens& t);
  TLineUse ReadEntityLine(const TLineTokens& t);
  void ReadDimension(const TLineTokens& t);
  void ReadSolid(const TLineTokens& t);
  void ReadLine(double x1, double y1, double x2, double y2);
  void FillText(TJwwEntText& text, int32_t no, const TLineTokens& t) const;
  void EndEntity(bool endsModes);
};

namespace vokta {

// Whether `bytes`, a whole file, could be a transfer file or an answer, as TransferFileJudge (in
// TransferFileGuard.h) tells. Tools ask it before they write over a file, so that what is plainly something
// else survives a mistyped name.
bool LooksLikeTransferFile(std::string_view bytes);

}  // namespace vokta
