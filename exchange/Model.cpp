// The drawing model: defaults, the drawing-order list and the attributes that new entities take.
#include "exchange/EntityKinds.h"
#include "exchange/JwwGaibu.h"
#include "exchange/ModelInternals.h"

namespace {

using vokta::Release;
using vokta::Reset;

// Calls each(array, count) with the array and count of every entity kind.
template <typename Each>
void ForEachKindArray(TJGdata& jg, Each each) {
  for (int32_t kind = vokta::kKindLine; kind <= vokta::kKindSolidG; ++kind) vokta::VisitKind(jg, kind, each);
}

}  // namespace

TJGdata::TJGdata() {
  DataInit();
}

TJGdata::~TJGdata() {
  DataFree();
}

TJGdata::TJGdata(TJGdata&& other) noexcept
    : vokta::TJwwModel(std::move(other)),
      vokta::TJwwWriteState(std::move(other)),
      outOfMemory_(other.outOfMemory_),
      encoded_(std::move(other.encoded_)),
      readRoom_(other.readRoom_),
      lastRead_(std::move(other.lastRead_)) {
  other.LeaveEmpty();
}

TJGdata& TJGdata::operator=(TJGdata&& other) noexcept {
  if (this == &other) return *this;
  vokta::TJwwModel::operator=(std::move(other));
  vokta::TJwwWriteState::operator=(std::move(other));
  outOfMemory_ = other.outOfMemory_;
  encoded_ = std::move(other.encoded_);
  readRoom_ = other.readRoom_;
  lastRead_ = std::move(other.lastRead_);
  other.LeaveEmpty();
  return *this;
}

// The records' own defaults hold no memory, so emptying a moved-from model cannot fail.
void TJGdata::LeaveEmpty() noexcept {
  static_cast<vokta::TJwwModel&>(*this) = vokta::TJwwModel{};
  static_cast<vokta::TJwwWriteState&>(*this) = vokta::TJwwWriteState{};
  outOfMemory_ = false;
  encoded_.clear();
  readRoom_ = 0;
  lastRead_ = TReadVerdict{};
}

void TJGdata::DataInit() {
  // The write state starts where the writer's reset puts it; the reader's modes and marks start cleared.
  S_Init();
  w_IPNo = 0;
  w_Attr = 0;
  w_CrvNo = 0;
  w_CrvFl = false;
  w_DimFl = false;

  MojiCode = false;
  Jikukaku = 0.0;
  ZumenFile.clear();
  for (double& scale : LGrpScale) scale = 1.0;
  ZumenXsize = 1189.0;
  ZumenYsize = 841.0;
  for (TJwwMojisyu& kind : Mojisyu) kind = TJwwMojisyu{};
  // RGB keeps its values: only construction zeroes it.
  Zusun = false;
  AreaX1 = AreaY1 = AreaX2 = AreaY2 = 0.0;

  CurLGrp = 0;
  CurLay = 0;
  CurCol = 1;
  CurLtp = 1;
  CurWid = 0;
  CurMjs = 1;
  CurMjsW = 2.0;
  CurMjsH = 2.0;
  CurMjsD = 0.0;
  CurMjsC = 1;
  CurFont.clear();

  IPoints.assign(100, TJwwIndPoint{});
  IPointN = 0;
  WidF = false;
  LGrpStat.assign(16, 0);
  LGrpName.assign(16, std::u16string());
  LayStat.assign(256, 0);
  LayName.assign(256, std::u16string());
  Reset(EntNo, EntN);
  ForEachKindArray(*this, [](auto& array, int32_t& count) { Reset(array, count); });
  EntSunLine = TJwwEntLine{};
  EntSunLine.att = TJwwEntAttr{0, 0, 0, 1, 1, 0, 0};
  EntSunLine.x1 = 0.0;
  EntSunLine.y1 = 0.0;
  EntSunLine.x2 = 1.0;
  EntSunLine.y2 = 0.0;
  StopJwwGaibu();
  S_PLineReset();
  aCol = 0;
  aSCol = 0;
  outOfMemory_ = false;
}

void TJGdata::ForgetAfterOutOfMemory() {
  // Releasing the arrays first gives DataInit the memory that its fixed tables need.
  DataFree();
  DataInit();
  readRoom_ = 0;
  outOfMemory_ = true;
}

void TJGdata::DataFree() {
  // The counts keep their values; only DataInit or destruction may follow.
  Release(LGrpStat);
  Release(LGrpName);
  Release(LayStat);
  Release(LayName);
  Release(IPoints);
  Release(EntNo);
  ForEachKindArray(*this, [](auto& array, int32_t&) { Release(array); });
  Release(t_Mem);
  Release(encoded_);
  Release(t_PLine);
}

void TJGdata::SetEntNo(int32_t a_yn, int32_t a_no) {
  ++EntN;
  GrowChunked(EntNo, EntN, readRoom_);
  EntNo[static_cast<size_t>(EntN - 1)] = TJwwEntNo{a_yn, a_no};
}

void TJGdata::SetEntAttr(TJwwEntAttr& at) const {
  at.IPNo = w_IPNo;
  at.LGrp = w_LGrp;
  at.Lay = w_Lay;
  at.Col = w_Col;
  at.Ltp = w_Ltp;
  at.Wid = w_Wid;
  at.Attr = w_Attr;
}
