// What the progress window of the dependent-table pass shows, and when: it
// comes up only once the pass has run for a second, and repaints at most
// four times a second however fast the products go, so that showing
// progress does not slow the pass. Plain C++ over an injected clock; the
// window (pass_progress_window.h) only forwards the pass's steps here.
//
//   PassProgressPacing pacing(steadyMilliseconds);
//   if (pacing.due()) show(passProgressTexts(step, names));
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "pricing/dependent_table_pass.h"

namespace dataaccess {
class Connection;
}

namespace pricing {

inline constexpr std::int64_t kPassProgressShowAfterMilliseconds = 1000;
inline constexpr std::int64_t kPassProgressRepaintMilliseconds = 250;

// Milliseconds of a steady clock.
using MillisecondClock = std::function<std::int64_t()>;
std::int64_t steadyMilliseconds();

class PassProgressPacing {
 public:
  // Starts counting at construction.
  explicit PassProgressPacing(MillisecondClock clock,
                              std::int64_t showAfter = kPassProgressShowAfterMilliseconds,
                              std::int64_t repaintEvery = kPassProgressRepaintMilliseconds);

  // True when the window is to come up (the first time) or repaint now.
  bool due();
  bool shown() const { return m_shown; }

 private:
  MillisecondClock m_clock;
  std::int64_t m_showAfter;
  std::int64_t m_repaintEvery;
  std::int64_t m_start;
  std::int64_t m_last = 0;
  bool m_shown = false;
};

// A price table as the analyst knows it.
struct PriceTableName {
  std::string numero;     // NUMERO_TABELA
  std::string descricao;  // DESCRICAO
};
using PriceTableNames = std::function<PriceTableName(double sequencialTabelaPreco)>;

struct PassProgressTexts {
  std::string table;      // "Tabela 2 - TABELA VAREJO (1 de 4)"
  std::string products;   // "Produtos: 120 de 1.350"
  std::string following;  // "A seguir: tabelas 3, 4 e 5"; past eight, "... e mais 12"
};

PassProgressTexts passProgressTexts(const DependentTablePassStep& step, const PriceTableNames& names);

// Reads a table's number and description from the database, one statement
// per call. Database errors leave it.
PriceTableNames priceTableNames(dataaccess::Connection& connection);

}  // namespace pricing
