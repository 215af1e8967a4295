// The SQLite functions that generated SQL calls where Oracle's meaning
// differs from SQLite's own (names start with oracompat_): concatenation
// that ignores NULL, real division, decimal ROUND/TRUNC, TO_CHAR, SYSDATE,
// USER, NEXTVAL, case-sensitive LIKE, UPPER/LOWER of accented letters and
// the rounding of a value stored into a NUMBER(p,s) column.
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "oracompat/connection_impl.h"
#include "oracompat/like_matcher.h"
#include "oracompat/number_column.h"
#include "oracompat/number_text.h"

namespace oracompat {

namespace {

Connection::Impl& implOf(sqlite3_context* context) {
  return *static_cast<Connection::Impl*>(sqlite3_user_data(context));
}

void fail(sqlite3_context* context, Error error) {
  sqlite3_result_error(context, error.what(), -1);
  implOf(context).pendingError = std::move(error);
}

Error invalidNumber(std::string_view text) {
  return Error::numbered(1722, "invalid number ('" + std::string(text) + "')");
}

// The numeric value of an argument; text converts as Oracle's implicit
// conversion does (ORA-01722 when it is no number). Nothing for NULL.
std::optional<double> numberArgument(sqlite3_value* value) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
      return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      return sqlite3_value_double(value);
    default: {
      const std::string_view text(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                  static_cast<std::size_t>(sqlite3_value_bytes(value)));
      const auto number = parseNumber(text);
      if (!number) throw invalidNumber(text);
      return number;
    }
  }
}

std::string textArgument(sqlite3_value* value) {
  if (sqlite3_value_type(value) == SQLITE_FLOAT) return numberText(sqlite3_value_double(value));
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
  return std::string(text == nullptr ? "" : text, static_cast<std::size_t>(sqlite3_value_bytes(value)));
}

template <typename Body>
void guarded(sqlite3_context* context, Body&& body) {
  try {
    body();
  } catch (const Error& error) {
    fail(context, error);
  } catch (const std::exception& exception) {
    fail(context, Error(0, exception.what()));
  }
}

void resultText(sqlite3_context* context, const std::string& text) {
  if (text.empty()) {
    sqlite3_result_null(context);  // '' is NULL in Oracle
  } else {
    sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
}

// A whole double comes back as an integer so that it prints and compares
// as the NUMBER it stands for.
void resultNumber(sqlite3_context* context, double value) {
  if (std::nearbyint(value) == value && std::fabs(value) < 9.0e15) {
    sqlite3_result_int64(context, static_cast<sqlite3_int64>(value));
  } else {
    sqlite3_result_double(context, value);
  }
}

void sysdateFunction(sqlite3_context* context, int, sqlite3_value**) {
  sqlite3_result_double(context, implOf(context).statementTime);
}

void userFunction(sqlite3_context* context, int, sqlite3_value**) { resultText(context, implOf(context).state.user); }

void nextValueFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
  guarded(context, [&] {
    const std::string name = textArgument(arguments[0]);
    sqlite3_result_int64(context, nextSequenceValue(implOf(context), name));
  });
}

// a || b || ...: NULL operands are ignored; NULL only when every one is.
void concatFunction(sqlite3_context* context, int count, sqlite3_value** arguments) {
  std::string text;
  for (int index = 0; index < count; ++index) {
    if (sqlite3_value_type(arguments[index]) != SQLITE_NULL) text += textArgument(arguments[index]);
  }
  resultText(context, text);
}

void divideFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
  guarded(context, [&] {
    const auto dividend = numberArgument(arguments[0]);
    const auto divisor = numberArgument(arguments[1]);
    if (!dividend || !divisor) {
      sqlite3_result_null(context);
      return;
    }
    if (*divisor == 0.0) throw Error::numbered(1476, "divisor is equal to zero");
    resultNumber(context, *dividend / *divisor);
  });
}

// A double has no digits beyond 10^±400: rounding places past that change
// nothing, and clamping keeps the place arithmetic inside int.
int placesArgument(int count, sqlite3_value** arguments) {
  if (count < 2) return 0;
  const auto places = numberArgument(arguments[1]);
  if (!places || std::isnan(*places)) return 0;
  return static_cast<int>(std::trunc(std::clamp(*places, -400.0, 400.0)));
}

void roundFunction(sqlite3_context* context, int count, sqlite3_value** arguments) {
  guarded(context, [&] {
    const auto value = numberArgument(arguments[0]);
    if (!value || (count > 1 && sqlite3_value_type(arguments[1]) == SQLITE_NULL)) {
      sqlite3_result_null(context);
      return;
    }
    resultNumber(context, roundDecimal(*value, placesArgument(count, arguments)));
  });
}

// oracompat_column_number(value, precision, scale, sent): the value a
// NUMBER(precision, scale) column keeps; sent is 1 for a bind, which Oracle
// receives as the double's shortest decimal. Text converts as Oracle converts
// it. A whole number needs no rounding, only the check of its digits.
void columnNumberFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
  guarded(context, [&] {
    const NumberColumn column{sqlite3_value_int(arguments[1]), sqlite3_value_int(arguments[2])};
    if (sqlite3_value_type(arguments[0]) == SQLITE_INTEGER && column.scale >= 0) {
      sqlite3_result_int64(context, storedWholeNumber(sqlite3_value_int64(arguments[0]), column));
      return;
    }
    const auto value = numberArgument(arguments[0]);
    if (!value) {
      sqlite3_result_null(context);
      return;
    }
    const bool sent = sqlite3_value_int(arguments[3]) != 0;
    resultNumber(context, storedNumber(*value, column, sent ? NumberOrigin::Sent : NumberOrigin::Computed));
  });
}

// TRUNC(number[, places]) and TRUNC(date[, 'DD']): dates are day counts, so
// cutting the fraction is truncating to the day.
void truncFunction(sqlite3_context* context, int count, sqlite3_value** arguments) {
  guarded(context, [&] {
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL ||
        (count > 1 && sqlite3_value_type(arguments[1]) == SQLITE_NULL)) {
      sqlite3_result_null(context);
      return;
    }
    if (count > 1 && sqlite3_value_type(arguments[1]) == SQLITE_TEXT) {
      const std::string unit = textArgument(arguments[1]);
      if (unit != "DD" && unit != "dd" && unit != "DDD" && unit != "J") {
        throw Error::numbered(1898, "unsupported truncation unit '" + unit + "'");
      }
      resultNumber(context, std::floor(*numberArgument(arguments[0])));
      return;
    }
    const auto value = numberArgument(arguments[0]);
    resultNumber(context, truncateDecimal(*value, placesArgument(count, arguments)));
  });
}

void toCharFunction(sqlite3_context* context, int count, sqlite3_value** arguments) {
  guarded(context, [&] {
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
      sqlite3_result_null(context);
      return;
    }
    if (count == 1) {
      resultText(context, textArgument(arguments[0]));
      return;
    }
    if (sqlite3_value_type(arguments[1]) == SQLITE_NULL) {
      sqlite3_result_null(context);
      return;
    }
    const std::string format = textArgument(arguments[1]);
    const auto value = numberArgument(arguments[0]);
    resultText(context, isDateFormat(format) ? formatDate(*value, format) : formatNumber(*value, format));
  });
}

void toNumberFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
  guarded(context, [&] {
    const auto value = numberArgument(arguments[0]);
    if (!value) {
      sqlite3_result_null(context);
      return;
    }
    resultNumber(context, *value);
  });
}

void modFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
  guarded(context, [&] {
    const auto dividend = numberArgument(arguments[0]);
    const auto divisor = numberArgument(arguments[1]);
    if (!dividend || !divisor) {
      sqlite3_result_null(context);
      return;
    }
    if (*divisor == 0.0) {
      resultNumber(context, *dividend);
      return;
    }
    resultNumber(context, *dividend - *divisor * std::trunc(*dividend / *divisor));
  });
}

// Trims blanks; an all-blank text becomes NULL as in Oracle.
void trimFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
  if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const std::string text = textArgument(arguments[0]);
  const std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) {
    sqlite3_result_null(context);
    return;
  }
  resultText(context, text.substr(begin, text.find_last_not_of(' ') - begin + 1));
}

// UTF-8 code points, for LIKE and letter case.
std::u32string decodeUtf8(std::string_view text) {
  std::u32string result;
  for (std::size_t index = 0; index < text.size();) {
    const auto lead = static_cast<unsigned char>(text[index]);
    char32_t codePoint = lead;
    std::size_t length = 1;
    if (lead >= 0xF0) {
      length = 4;
      codePoint = lead & 0x07;
    } else if (lead >= 0xE0) {
      length = 3;
      codePoint = lead & 0x0F;
    } else if (lead >= 0xC0) {
      length = 2;
      codePoint = lead & 0x1F;
    }
    if (index + length > text.size()) length = 1;
    for (std::size_t continuation = 1; continuation < length; ++continuation) {
      codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[index + continuation]) & 0x3F);
    }
    result += codePoint;
    index += length;
  }
  return result;
}

std::string encodeUtf8(const std::u32string& text) {
  std::string result;
  for (char32_t codePoint : text) {
    if (codePoint < 0x80) {
      result += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
      result += static_cast<char>(0xC0 | (codePoint >> 6));
      result += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
      result += static_cast<char>(0xE0 | (codePoint >> 12));
      result += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
      result += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
      result += static_cast<char>(0xF0 | (codePoint >> 18));
      result += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
      result += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
      result += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
  }
  return result;
}

// Letters of ASCII and Latin-1 (the accented letters of Portuguese).
char32_t upperLetter(char32_t letter) {
  if (letter >= U'a' && letter <= U'z') return letter - 32;
  if (letter >= 0xE0 && letter <= 0xFE && letter != 0xF7) return letter - 32;
  return letter;
}

char32_t lowerLetter(char32_t letter) {
  if (letter >= U'A' && letter <= U'Z') return letter + 32;
  if (letter >= 0xC0 && letter <= 0xDE && letter != 0xD7) return letter + 32;
  return letter;
}

template <char32_t (*Convert)(char32_t)>
void letterCaseFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
  if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  std::u32string text = decodeUtf8(textArgument(arguments[0]));
  for (char32_t& letter : text) letter = Convert(letter);
  resultText(context, encodeUtf8(text));
}

// x LIKE pattern [ESCAPE e] is written oracompat_like(pattern, x [, e]):
// Oracle's LIKE is case-sensitive where SQLite's is not.
void likeFunction(sqlite3_context* context, int count, sqlite3_value** arguments) {
  if (sqlite3_value_type(arguments[0]) == SQLITE_NULL || sqlite3_value_type(arguments[1]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  char32_t escape = 0;
  if (count == 3) {
    const std::u32string escapeText = decodeUtf8(textArgument(arguments[2]));
    if (escapeText.size() != 1) {
      fail(context, Error::numbered(1425, "escape character must be character string of length 1"));
      return;
    }
    escape = escapeText[0];
  }
  const std::u32string pattern = decodeUtf8(textArgument(arguments[0]));
  const std::u32string text = decodeUtf8(textArgument(arguments[1]));
  sqlite3_result_int(context, likeMatches(pattern, text, escape) ? 1 : 0);
}

// SUM as Oracle adds NUMBERs: whole numbers exactly, anything else without
// the noise binary addition leaves (0.1 added ten times is 1).
struct SumState {
  bool seen = false;
  bool whole = true;
  std::int64_t wholeSum = 0;
  double sum = 0.0;
  double compensation = 0.0;  // Neumaier's running correction
};

void addToSum(SumState& state, double value) {
  const double total = state.sum + value;
  state.compensation += std::fabs(state.sum) >= std::fabs(value) ? (state.sum - total) + value
                                                                  : (value - total) + state.sum;
  state.sum = total;
}

void sumStep(sqlite3_context* context, int, sqlite3_value** arguments) {
  auto* state = static_cast<SumState*>(sqlite3_aggregate_context(context, sizeof(SumState)));
  if (state == nullptr) {
    sqlite3_result_error_nomem(context);
    return;
  }
  guarded(context, [&] {
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) return;
    if (!state->seen) *state = SumState{};
    state->seen = true;
    if (state->whole && sqlite3_value_type(arguments[0]) == SQLITE_INTEGER) {
      const std::int64_t value = sqlite3_value_int64(arguments[0]);
      const bool overflows = (value > 0 && state->wholeSum > std::numeric_limits<std::int64_t>::max() - value) ||
                             (value < 0 && state->wholeSum < std::numeric_limits<std::int64_t>::min() - value);
      if (!overflows) {
        state->wholeSum += value;
        return;
      }
    }
    if (state->whole) {
      // From here on in floating point: a fraction or a sum beyond 64 bits.
      state->whole = false;
      addToSum(*state, static_cast<double>(state->wholeSum));
    }
    addToSum(*state, *numberArgument(arguments[0]));
  });
}

void sumFinal(sqlite3_context* context) {
  auto* state = static_cast<SumState*>(sqlite3_aggregate_context(context, 0));
  if (state == nullptr || !state->seen) {
    sqlite3_result_null(context);
  } else if (state->whole) {
    sqlite3_result_int64(context, state->wholeSum);
  } else {
    sqlite3_result_double(context, significantDigits(state->sum + state->compensation));
  }
}

// The value of a scalar subquery, checked to be the only row: the generated
// SQL hands over how many rows the subquery found (at most 2).
void singleRowFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
  if (sqlite3_value_int(arguments[0]) > 1) {
    fail(context, Error::numbered(1427, "single-row subquery returns more than one row"));
    return;
  }
  sqlite3_result_value(context, arguments[1]);
}

// The kept results of correlated scalar subqueries (Generator::
// scalarSubquery): CASE WHEN kept(n, columns...) THEN result(n) ELSE keep(n,
// (subquery)) END. None of the three is deterministic, so SQLite calls them
// where written, once per evaluation.
Connection::Impl::KeptSubquery* keptSubquery(sqlite3_context* context, sqlite3_value* site) {
  auto& kept = implOf(context).keptSubqueries;
  const sqlite3_int64 number = sqlite3_value_int64(site);
  if (number < 1 || number > 100000) {
    sqlite3_result_error(context, "oracompat: no such kept subquery", -1);
    return nullptr;
  }
  if (kept.size() < static_cast<std::size_t>(number)) kept.resize(static_cast<std::size_t>(number));
  return &kept[static_cast<std::size_t>(number - 1)];
}

void subqueryKeptFunction(sqlite3_context* context, int count, sqlite3_value** arguments) {
  auto* entry = keptSubquery(context, arguments[0]);
  if (entry == nullptr) return;
  const std::uint64_t generation = implOf(context).snapshot.generation();
  entry->asked.clear();
  for (int index = 1; index < count; ++index) entry->asked.push_back(readValue(arguments[index]));
  const bool kept = entry->generation == generation && entry->columns == entry->asked;
  sqlite3_result_int(context, kept ? 1 : 0);
}

void subqueryResultFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
  if (auto* entry = keptSubquery(context, arguments[0])) resultValue(context, entry->result);
}

void subqueryKeepFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
  auto* entry = keptSubquery(context, arguments[0]);
  if (entry == nullptr) return;
  entry->generation = implOf(context).snapshot.generation();
  entry->columns = std::move(entry->asked);
  entry->asked.clear();
  entry->result = readValue(arguments[1]);
  sqlite3_result_value(context, arguments[1]);
}

struct FunctionDefinition {
  const char* name;
  int argumentCount;
  bool deterministic;
  void (*function)(sqlite3_context*, int, sqlite3_value**);
};

constexpr FunctionDefinition kFunctions[] = {
    // SYSDATE gives the one reading of its statement's execution, which is
    // what SQLite asks of a deterministic function (the same result for the
    // same arguments within one statement): so trunc(sysdate) is worked out
    // once per execution instead of once per row.
    {"oracompat_sysdate", 0, true, sysdateFunction},
    {"oracompat_user", 0, false, userFunction},
    {"oracompat_subquery_kept", -1, false, subqueryKeptFunction},
    {"oracompat_subquery_result", 1, false, subqueryResultFunction},
    {"oracompat_subquery_keep", 2, false, subqueryKeepFunction},
    {"oracompat_nextval", 1, false, nextValueFunction},
    {"oracompat_concat", -1, true, concatFunction},
    {"oracompat_divide", 2, true, divideFunction},
    {"oracompat_round", 1, true, roundFunction},
    {"oracompat_round", 2, true, roundFunction},
    {"oracompat_trunc", 1, true, truncFunction},
    {"oracompat_trunc", 2, true, truncFunction},
    {"oracompat_to_char", 1, true, toCharFunction},
    {"oracompat_to_char", 2, true, toCharFunction},
    {"oracompat_to_number", 1, true, toNumberFunction},
    {"oracompat_column_number", 4, true, columnNumberFunction},
    {"oracompat_mod", 2, true, modFunction},
    {"oracompat_trim", 1, true, trimFunction},
    {"oracompat_upper", 1, true, letterCaseFunction<upperLetter>},
    {"oracompat_lower", 1, true, letterCaseFunction<lowerLetter>},
    {"oracompat_single_row", 2, true, singleRowFunction},
    {"oracompat_like", 2, true, likeFunction},
    {"oracompat_like", 3, true, likeFunction},
};

}  // namespace

void registerRuntimeFunctions(Connection::Impl& impl) {
  for (const FunctionDefinition& definition : kFunctions) {
    const int flags = SQLITE_UTF8 | (definition.deterministic ? SQLITE_DETERMINISTIC : 0);
    const int result = sqlite3_create_function_v2(impl.db, definition.name, definition.argumentCount, flags, &impl,
                                                  definition.function, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) throw impl.failure(result);
  }
  const int result = sqlite3_create_function_v2(impl.db, "oracompat_sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &impl,
                                                nullptr, sumStep, sumFinal, nullptr);
  if (result != SQLITE_OK) throw impl.failure(result);
}

}  // namespace oracompat
