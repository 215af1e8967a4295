// The records of a data set, stored by field: per field one kind byte and one
// payload per record, and the field's texts packed into one character arena.
// A field starts with 4-byte payloads, enough for prices and quantities of up
// to four decimals, codes and marks, and moves to 8-byte ones at its first
// value that needs them (a text, a large or finer number). A large worksheet
// (38 fields, 100,000 records) then takes about a quarter of the memory of
// one Value per cell; its repeated short texts (families, groups, lines,
// units, situations) are kept once per field and referred to by number, and a walk that reads one field of every record reads
// one contiguous array instead of a heap block per record. Internal to the
// data-access layer.
//
//   RecordStore store(fieldCount);
//   store.append(std::move(values));        // one Value per field
//   Value price = store.get(record, field);
//   store.set(record, field, Decimal::parse("10.25"));
//   store.erase(record);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dataaccess/value.h"

namespace dataaccess {

class RecordStore {
 public:
  explicit RecordStore(std::size_t width = 0) { reset(width); }

  // Drops every record and takes a new number of fields.
  void reset(std::size_t width);
  std::size_t width() const { return m_columns.size(); }
  int size() const { return m_size; }
  void reserve(std::size_t records);

  // values: exactly width() values (std::logic_error otherwise).
  void append(const std::vector<Value>& values);
  Value get(int record, std::size_t field) const;
  bool isNull(int record, std::size_t field) const;
  // A stored text without a copy ("" for a null); none for other values.
  // Valid until the store changes.
  std::optional<std::string_view> textAt(int record, std::size_t field) const;
  void set(int record, std::size_t field, const Value& value);
  void erase(int record);

 private:
  // RealWhole and RealUnits keep a double that is a whole number, or a whole
  // number of ten-thousandths, as that number; it comes back bit for bit.
  // SharedText: the payload numbers one of the field's shared texts.
  enum class Kind : std::uint8_t { Null, Integer, Real, Text, Decimal, LongText, RealWhole, RealUnits, SharedText };

  struct Column {
    std::vector<Kind> kinds;
    // Until the first payload that does not fit 32 bits (as a signed
    // number), narrow holds them and payloads is empty; then payloads does.
    bool wide = false;
    std::vector<std::int32_t> narrow;
    std::vector<std::uint64_t> payloads;
    // Texts: offset in the arena (high 40 bits) and length (low 24 bits);
    // longer texts go to longTexts, the payload being their index.
    std::string arena;
    std::vector<std::string> longTexts;
    // The first short texts the field meets, each kept once and numbered
    // by sharedIndex (its own copies, so that a copied store stays whole);
    // never released.
    std::vector<std::string> sharedTexts;
    std::unordered_map<std::string, std::uint32_t> sharedIndex;
    std::size_t wastedBytes = 0;  // arena bytes of texts overwritten or erased
  };

  static std::uint64_t payloadAt(const Column& column, std::size_t record);
  static void setPayload(Column& column, std::size_t record, std::uint64_t payload);
  static void widen(Column& column);
  static void store(Column& column, std::size_t record, const Value& value);
  static void release(Column& column, std::size_t record);
  static void compact(Column& column);

  std::vector<Column> m_columns;
  int m_size = 0;
};

}  // namespace dataaccess
