#include "cli/Json.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "cli/JsonWriter.h"
#include "exchange/EntityKinds.h"

namespace {

// ---- records

using NumberFields = std::initializer_list<std::pair<const char*, double>>;
using IntegerFields = std::initializer_list<std::pair<const char*, int64_t>>;

void Nums(JsonWriter& w, NumberFields fields) {
  for (const auto& [key, value] : fields) {
    w.Key(key);
    w.Number(value);
  }
}

void Ints(JsonWriter& w, IntegerFields fields) {
  for (const auto& [key, value] : fields) {
    w.Key(key);
    w.Integer(value);
  }
}

void Text(JsonWriter& w, const char* key, std::u16string_view value) {
  w.Key(key);
  w.String(value);
}

void Flag(JsonWriter& w, const char* key, bool value) {
  w.Key(key);
  w.Bool(value);
}

void WriteAtt(JsonWriter& w, const TJwwEntAttr& att) {
  w.Key("att");
  w.BeginObject();
  Ints(w, {{"IPNo", att.IPNo},
           {"LGrp", att.LGrp},
           {"Lay", att.Lay},
           {"Col", att.Col},
           {"Ltp", att.Ltp},
           {"Wid", att.Wid},
           {"Attr", att.Attr}});
  w.EndObject();
}

void LineFields(JsonWriter& w, const TJwwEntLine& e) {
  Ints(w, {{"CrvNo", e.CrvNo}});
  Nums(w, {{"x1", e.x1}, {"y1", e.y1}, {"x2", e.x2}, {"y2", e.y2}});
}

void TextFields(JsonWriter& w, const TJwwEntText& e) {
  Ints(w, {{"no", e.no}, {"cc", e.cc}, {"cn", e.cn}});
  Nums(w, {{"mw", e.mw}, {"mh", e.mh}, {"md", e.md}, {"x1", e.x1}, {"y1", e.y1}, {"x2", e.x2}, {"y2", e.y2}});
  Text(w, "fo", e.fo);
  Text(w, "st", e.st);
}

// A record with its own attributes, as the value of `key` (the line and text of a dimension, EntSunLine).
template <typename Record, typename WriteFields>
void Nested(JsonWriter& w, const char* key, const Record& e, WriteFields fields) {
  w.Key(key);
  w.BeginObject();
  WriteAtt(w, e.att);
  fields(w, e);
  w.EndObject();
}

void Fields(JsonWriter& w, const TJwwEntLine& e) {
  LineFields(w, e);
}
void Fields(JsonWriter& w, const TJwwEntCircle& e) {
  Nums(w, {{"cx", e.cx}, {"cy", e.cy}, {"cr", e.cr}});
}
void Fields(JsonWriter& w, const TJwwEntArc& e) {
  Nums(w, {{"cx", e.cx}, {"cy", e.cy}, {"cr", e.cr}, {"sa", e.sa}, {"ea", e.ea}, {"he", e.he}, {"ka", e.ka}});
}
void Fields(JsonWriter& w, const TJwwEntText& e) {
  TextFields(w, e);
}
void Fields(JsonWriter& w, const TJwwEntPnt& e) {
  Nums(w, {{"px", e.px}, {"py", e.py}});
}
void Fields(JsonWriter& w, const TJwwEntMark& e) {
  Nums(w, {{"px", e.px}, {"py", e.py}, {"bai", e.bai}, {"ang", e.ang}});
  Ints(w, {{"cod", e.cod}});
}
void Fields(JsonWriter& w, const TJwwEntDim& e) {
  Nested(w, "lin", e.lin, LineFields);
  Nested(w, "txt", e.txt, TextFields);
}
void Fields(JsonWriter& w, const TJwwEntBlk& e) {
  Nums(w, {{"px", e.px}, {"py", e.py}});
  Text(w, "nam", e.nam);
}
void Fields(JsonWriter& w, const TJwwEntSld2& e) {
  Ints(w, {{"Color", e.Color}});
  Nums(w, {{"x1", e.x1}, {"y1", e.y1}, {"x2", e.x2}, {"y2", e.y2}});
}
void Fields(JsonWriter& w, const TJwwEntSld3& e) {
  Ints(w, {{"Color", e.Color}});
  Nums(w, {{"x1", e.x1}, {"y1", e.y1}, {"x2", e.x2}, {"y2", e.y2}, {"x3", e.x3}, {"y3", e.y3}});
}
void Fields(JsonWriter& w, const TJwwEntSld4& e) {
  Ints(w, {{"Color", e.Color}});
  Nums(w, {{"x1", e.x1},
           {"y1", e.y1},
           {"x2", e.x2},
           {"y2", e.y2},
           {"x3", e.x3},
           {"y3", e.y3},
           {"x4", e.x4},
           {"y4", e.y4}});
}
// The circular solids share everything up to their last field.
template <typename Record>
void CircularFields(JsonWriter& w, const Record& e) {
  Ints(w, {{"Color", e.Color}});
  Nums(w, {{"cx", e.cx}, {"cy", e.cy}, {"cr", e.cr}, {"he", e.he}, {"ka", e.ka}, {"sa", e.sa}, {"da", e.da}});
}
void Fields(JsonWriter& w, const TJwwEntSldC& e) {
  CircularFields(w, e);
  Ints(w, {{"fl", e.fl}});
}
void Fields(JsonWriter& w, const TJwwEntSldD& e) {
  CircularFields(w, e);
  Nums(w, {{"ri", e.ri}});
}

// ---- the drawing-order list

// One entry: kind, index, then the record's attributes and fields (when the entry points at a record).
void Entities(JsonWriter& w, const TJGdata& jg) {
  w.Key("Entities");
  w.BeginArray(true);
  ForEachEntry(jg, [&](const TJwwEntNo& entry) {
    w.BeginObject();
    Ints(w, {{"yn", entry.yn}, {"index", entry.no}});
    VisitEntity(jg, entry, [&](const auto& e) {
      WriteAtt(w, e.att);
      Fields(w, e);
    });
    w.EndObject();
  });
  w.EndArray();
}

// ---- header and tables

template <typename Range, typename Write>
void Array(JsonWriter& w, const char* key, const Range& values, Write write) {
  w.Key(key);
  w.BeginArray();
  for (const auto& v : values) write(v);
  w.EndArray();
}

void IntArray(JsonWriter& w, const char* key, const auto& values) {
  Array(w, key, values, [&](int64_t v) { w.Integer(v); });
}

void TextArray(JsonWriter& w, const char* key, const std::vector<std::u16string>& values) {
  Array(w, key, values, [&](const std::u16string& v) { w.String(v); });
}

void Mojisyu(JsonWriter& w, const TJGdata& jg) {
  w.Key("Mojisyu");
  w.BeginArray();
  for (int kind = 1; kind <= 10; ++kind) {
    const TJwwMojisyu& m = jg.Mojisyu[kind];
    w.BeginObject();
    Nums(w, {{"MjsW", m.MjsW}, {"MjsH", m.MjsH}, {"MjsD", m.MjsD}});
    Ints(w, {{"MjsC", m.MjsC}});
    w.EndObject();
  }
  w.EndArray();
}

// The indicated points that were given, by ascending number.
void IPoints(JsonWriter& w, const TJGdata& jg) {
  w.Key("IPoints");
  w.BeginArray();
  for (size_t no = 0; no < jg.IPoints.size(); ++no) {
    const TJwwIndPoint& p = jg.IPoints[no];
    if (!p.flg) continue;
    w.BeginObject();
    Ints(w, {{"no", static_cast<int64_t>(no)}});
    Nums(w, {{"x", p.x}, {"y", p.y}});
    Ints(w, {{"sta", p.sta}});
    w.EndObject();
  }
  w.EndArray();
}

void Header(JsonWriter& w, const TJGdata& jg) {
  Flag(w, "MojiCode", jg.MojiCode);
  Nums(w, {{"Jikukaku", jg.Jikukaku}});
  Text(w, "ZumenFile", jg.ZumenFile);
  Array(w, "LGrpScale", jg.LGrpScale, [&](double v) { w.Number(v); });
  Nums(w, {{"ZumenXsize", jg.ZumenXsize}, {"ZumenYsize", jg.ZumenYsize}});
  Mojisyu(w, jg);
  IntArray(w, "RGB", jg.RGB);
  Flag(w, "Zusun", jg.Zusun);
  Nums(w, {{"AreaX1", jg.AreaX1}, {"AreaY1", jg.AreaY1}, {"AreaX2", jg.AreaX2}, {"AreaY2", jg.AreaY2}});
}

void CurrentAttributes(JsonWriter& w, const TJGdata& jg) {
  Ints(w, {{"CurLGrp", jg.CurLGrp},
           {"CurLay", jg.CurLay},
           {"CurCol", jg.CurCol},
           {"CurLtp", jg.CurLtp},
           {"CurWid", jg.CurWid},
           {"CurMjs", jg.CurMjs}});
  Nums(w, {{"CurMjsW", jg.CurMjsW}, {"CurMjsH", jg.CurMjsH}, {"CurMjsD", jg.CurMjsD}});
  Ints(w, {{"CurMjsC", jg.CurMjsC}});
  Text(w, "CurFont", jg.CurFont);
}

void Tables(JsonWriter& w, const TJGdata& jg) {
  Ints(w, {{"IPointN", jg.IPointN}});
  IPoints(w, jg);
  Flag(w, "WidF", jg.WidF);
  IntArray(w, "LGrpStat", jg.LGrpStat);
  TextArray(w, "LGrpName", jg.LGrpName);
  IntArray(w, "LayStat", jg.LayStat);
  TextArray(w, "LayName", jg.LayName);
  Nested(w, "EntSunLine", jg.EntSunLine, LineFields);
}

}  // namespace

void WriteModelJson(const TJGdata& jg, std::ostream& out) {
  JsonWriter w(out);
  w.BeginObject(true);
  Header(w, jg);
  CurrentAttributes(w, jg);
  Tables(w, jg);
  Entities(w, jg);
  w.EndObject();
  w.Finish();
}
