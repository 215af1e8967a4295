// precificacao's command line: the session options, the command and its
// arguments. Options may come before or after the command.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "pricing/cascade_levels.h"
#include "pricing/price_ending.h"
#include "row_filter.h"
#include "row_output.h"

namespace precificacao {

// A mistake in the command line: exit status 2, with the reason.
class UsageError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct Options {
  // The session, as the host hands it over (the password never comes here).
  std::string database;
  std::string user = "DEMO";
  std::optional<double> defaultCompany;  // DEFAULT COMPANY of the connection text
  std::optional<double> company;         // SetEmpresa after connecting
  OutputFormat format = OutputFormat::JsonLines;

  std::string command;  // load, apply, history, undo, reprice-dependents
  std::string argument;  // undo's ID, reprice-dependents' TABLE

  // The top panel of the worksheet tab.
  std::optional<double> warehouse;  // default: the session company's default warehouse
  std::string table;                // NUMERO_TABELA
  int basis = 1;                    // item index of the basis selector: the screen opens on "Última Entrada"
  double months = 3;                // a whole number from 1 to 999, as the screen's field

  // apply
  std::string pricesFile;  // "-" for standard input
  std::optional<double> margin;
  std::vector<RowFilter> filters;
  std::optional<pricing::PriceEndingRule> round;  // applied last, after the margin or the file
  bool dryRun = false;

  // apply, undo, reprice-dependents and the dry run: the tables based on the
  // reference table only, or every level below it (--cascade all).
  pricing::CascadeScope cascade = pricing::CascadeScope::DirectDependents;

  // history
  std::optional<double> from;  // day numbers
  std::optional<double> to;
  bool products = false;

  bool help = false;
};

// Throws UsageError.
Options parseOptions(const std::vector<std::string>& arguments);

std::string usage();

}  // namespace precificacao
