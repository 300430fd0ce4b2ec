/*
 * WriteModelJson writes one top-level object through a JsonWriter, with keys in a fixed order:
 * header, current attributes, tables and the drawing-order list. Records are written generically:
 * entity_fields::ForEachField hands over each field, and the WriteValue overload chosen by the
 * field's type writes it. A field that is itself a record with att becomes a nested object. The
 * top-level object and the Entities array put each member on its own line; everything else stays
 * on one line.
 */
#include "cli/Json.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "cli/JsonWriter.h"
#include "exchange/EntityFields.h"
#include "exchange/EntityKinds.h"

namespace {

// ---- records

using NumberFields = std::initializer_list<std::pair<const char*, double>>;
using IntegerFields = std::initializer_list<std::pair<const char*, int64_t>>;

// Writes each pair as key and number, in the order the list gives them.
void Nums(JsonWriter& w, NumberFields fields) {
  for (const auto& [key, value] : fields) {
    w.Key(key);
    w.Number(value);
  }
}

// Values are widened to int64_t, so int32 fields pass in unchanged.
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

// A record's fields as its table lists them; a field that is a record itself (a dimension's line and text)
// becomes an object with its own attributes.
template <typename Record>
void WriteFields(JsonWriter& w, const Record& e);

// These overloads are chosen by the field type that ForEachField hands over. A field of any other
// type makes the template fail to compile.
void WriteValue(JsonWriter& w, int32_t value) {
  w.Integer(value);
}
void WriteValue(JsonWriter& w, double value) {
  w.Number(value);
}
void WriteValue(JsonWriter& w, std::u16string_view value) {
  w.String(value);
}
// The attributes go out as a nested object under "att", with keys taken from TJwwEntAttr's field
// table.
void WriteAtt(JsonWriter& w, const TJwwEntAttr& att) {
  w.Key("att");
  w.BeginObject();
  WriteFields(w, att);
  w.EndObject();
}
// Picked for fields that are records with their own att, such as a dimension's line and text. They
// are written as an object: att first, then their fields.
template <typename Record>
requires requires(const Record& e) {
  e.att;
}
void WriteValue(JsonWriter& w, const Record& e) {
  w.BeginObject();
  WriteAtt(w, e.att);
  WriteFields(w, e);
  w.EndObject();
}

template <typename Record>
void WriteFields(JsonWriter& w, const Record& e) {
  // The third argument of the callback is not used here.
  entity_fields::ForEachField(e, [&w](const char* name, const auto& value, int32_t) {
    w.Key(name);
    WriteValue(w, value);
  });
}

// ---- the drawing-order list

// One entry: kind, index, then the record's attributes and fields (when the entry points at a record).
void Entities(JsonWriter& w, const TJGdata& jg) {
  w.Key("Entities");
  // One line per entry. Each entry object keeps all its keys on that single line.
  w.BeginArray(true);
  vokta::ForEachEntry(jg, [&](const TJwwEntNo& entry) {
    w.BeginObject();
    Ints(w, {{"yn", entry.yn}, {"index", entry.no}});
    // Attributes and fields follow "yn" and "index" inside the same object.
    vokta::VisitEntity(jg, entry, [&](const auto& e) {
      WriteAtt(w, e.att);
      WriteFields(w, e);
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
  // Kinds 1 to 10 only, so the array holds 10 objects and its first object is kind 1.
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
  // Unset points are skipped, so a point's place in the array can differ from its number. That is
  // why each object carries "no".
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
  w.Key("EntSunLine");
  // EntSunLine is a record with att, so the constrained WriteValue writes it as an object.
  WriteValue(w, jg.EntSunLine);
}

}  // namespace

void WriteModelJson(const TJGdata& jg, std::ostream& out) {
  JsonWriter w(out);
  // true puts each top-level key on its own line.
  w.BeginObject(true);
  Header(w, jg);
  CurrentAttributes(w, jg);
  Tables(w, jg);
  Entities(w, jg);
  w.EndObject();
  // Finish adds the final line break and writes the buffer out. The destructor's later Flush then
  // writes an empty buffer.
  w.Finish();
}
