// The fields of each entity record, listed once: name, member and, for a field that its entity line carries,
// the token that holds it. The reader fills records from these lists, the JSON dump writes them, the tests
// compare them; adding a field to a record means adding its line here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "exchange/JwwGaibu.h"

namespace entity_fields {

inline constexpr int32_t kNotOnTheLine = -1;

template <typename Record, typename Value>
struct TField {
  const char* name;
  Value Record::*member;
  int32_t token;  // the field's token of the entity line, or kNotOnTheLine
};

template <typename Record, typename Value>
constexpr TField<Record, Value> Field(const char* name, Value Record::*member,
                                      int32_t token = kNotOnTheLine) {
  return {name, member, token};
}

// A record without a table is a build error, not a record without fields.
template <typename Record>
struct TNoFieldTable {
  static_assert(sizeof(Record) == 0, "this record has no field table in EntityFields.h");
};

// kFields<Record>: the record's fields but `att`, in the order they are declared (the dump's order).
template <typename Record>
inline constexpr auto kFields = TNoFieldTable<Record>{};

using A = TJwwEntAttr;
template <>
inline constexpr auto kFields<A> = std::tuple{
    Field("IPNo", &A::IPNo), Field("LGrp", &A::LGrp), Field("Lay", &A::Lay),  Field("Col", &A::Col),
    Field("Ltp", &A::Ltp),   Field("Wid", &A::Wid),   Field("Attr", &A::Attr)};
using L = TJwwEntLine;
template <>
inline constexpr auto kFields<L> =
    std::tuple{Field("CrvNo", &L::CrvNo), Field("x1", &L::x1, 0), Field("y1", &L::y1, 1),
               Field("x2", &L::x2, 2), Field("y2", &L::y2, 3)};
using C = TJwwEntCircle;
template <>
inline constexpr auto kFields<C> =
    std::tuple{Field("cx", &C::cx, 1), Field("cy", &C::cy, 2), Field("cr", &C::cr, 3)};
using Arc = TJwwEntArc;
template <>
inline constexpr auto kFields<Arc> = std::tuple{
    Field("cx", &Arc::cx, 1), Field("cy", &Arc::cy, 2), Field("cr", &Arc::cr, 3), Field("sa", &Arc::sa, 4),
    Field("ea", &Arc::ea, 5), Field("he", &Arc::he, 6), Field("ka", &Arc::ka, 7)};
using T = TJwwEntText;
template <>
inline constexpr auto kFields<T> = std::tuple{
    Field("no", &T::no),    Field("cc", &T::cc),    Field("cn", &T::cn),    Field("mw", &T::mw),
    Field("mh", &T::mh),    Field("md", &T::md),    Field("x1", &T::x1, 1), Field("y1", &T::y1, 2),
    Field("x2", &T::x2, 3), Field("y2", &T::y2, 4), Field("fo", &T::fo),    Field("st", &T::st, 5)};
using Pt = TJwwEntPnt;
template <>
inline constexpr auto kFields<Pt> = std::tuple{Field("px", &Pt::px, 1), Field("py", &Pt::py, 2)};
using M = TJwwEntMark;
template <>
inline constexpr auto kFields<M> =
    std::tuple{Field("px", &M::px, 1), Field("py", &M::py, 2), Field("bai", &M::bai, 3),
               Field("ang", &M::ang, 4), Field("cod", &M::cod, 5)};
using D = TJwwEntDim;
template <>
inline constexpr auto kFields<D> = std::tuple{Field("lin", &D::lin), Field("txt", &D::txt)};
using B = TJwwEntBlk;
template <>
inline constexpr auto kFields<B> =
    std::tuple{Field("px", &B::px, 1), Field("py", &B::py, 2), Field("nam", &B::nam, 3)};
// The corners of a solid "sl" line are picked, not read one for one: coinciding ones are dropped.
using S2 = TJwwEntSld2;
template <>
inline constexpr auto kFields<S2> =
    std::tuple{Field("Color", &S2::Color), Field("x1", &S2::x1), Field("y1", &S2::y1), Field("x2", &S2::x2),
               Field("y2", &S2::y2)};
using S3 = TJwwEntSld3;
template <>
inline constexpr auto kFields<S3> =
    std::tuple{Field("Color", &S3::Color), Field("x1", &S3::x1), Field("y1", &S3::y1), Field("x2", &S3::x2),
               Field("y2", &S3::y2),       Field("x3", &S3::x3), Field("y3", &S3::y3)};
using S4 = TJwwEntSld4;
template <>
inline constexpr auto kFields<S4> =
    std::tuple{Field("Color", &S4::Color), Field("x1", &S4::x1), Field("y1", &S4::y1),
               Field("x2", &S4::x2),       Field("y2", &S4::y2), Field("x3", &S4::x3),
               Field("y3", &S4::y3),       Field("x4", &S4::x4), Field("y4", &S4::y4)};
using SC = TJwwEntSldC;
template <>
inline constexpr auto kFields<SC> =
    std::tuple{Field("Color", &SC::Color), Field("cx", &SC::cx, 1), Field("cy", &SC::cy, 2),
               Field("cr", &SC::cr, 3),    Field("he", &SC::he, 4), Field("ka", &SC::ka, 5),
               Field("sa", &SC::sa, 6),    Field("da", &SC::da, 7), Field("fl", &SC::fl, 8)};
using SD = TJwwEntSldD;
template <>
inline constexpr auto kFields<SD> =
    std::tuple{Field("Color", &SD::Color), Field("cx", &SD::cx, 1), Field("cy", &SD::cy, 2),
               Field("cr", &SD::cr, 3),    Field("he", &SD::he, 4), Field("ka", &SD::ka, 5),
               Field("sa", &SD::sa, 6),    Field("da", &SD::da, 7), Field("ri", &SD::ri, 8)};

// Calls visit(name, value, token) for each field of `record` in kFields order; `value` is a reference to the
// member (const when `record` is).
template <typename Record, typename Visit>
void ForEachField(Record& record, Visit&& visit) {
  std::apply([&](const auto&... field) { (visit(field.name, record.*field.member, field.token), ...); },
             kFields<std::remove_const_t<Record>>);
}

// How many of a record's fields its entity line carries.
template <typename Record>
inline constexpr size_t kLineFieldCount = std::apply(
    [](const auto&... field) { return ((field.token != kNotOnTheLine ? size_t{1} : size_t{0}) + ... + 0); },
    kFields<Record>);

// Sets the fields of `record` that its entity line carries to `values`, in the line's order: the builders
// take their parameters in that order, so a field added to the line and its table is one more parameter.
template <typename Record, typename... Values>
Record& AssignLineFields(Record& record, const Values&... values) {
  static_assert(sizeof...(Values) == kLineFieldCount<Record>, "one value for each field of the line");
  const std::tuple<const Values&...> given(values...);
  size_t next = 0;
  ForEachField(record, [&](const char*, auto& field, int32_t token) {
    if (token == kNotOnTheLine) return;
    std::apply(
        [&, at = next++](const auto&... value) {
          size_t i = 0;
          // Only a value of the field's own type (or a text view for a text) is assigned: no conversion.
          const auto assign = [&](const auto& v) {
            using Field = std::remove_reference_t<decltype(field)>;
            using Value = std::remove_cvref_t<decltype(v)>;
            if constexpr (std::is_same_v<Field, Value> || (std::is_same_v<Field, std::u16string> &&
                                                           std::is_same_v<Value, std::u16string_view>)) {
              if (i == at) field = v;
            }
            ++i;
          };
          (assign(value), ...);
        },
        given);
  });
  return record;
}

}  // namespace entity_fields
