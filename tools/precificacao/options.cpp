// Reading precificacao's arguments.
#include "options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>
#include <string_view>

#include "base/date_time.h"

namespace precificacao {

namespace {

// The same five names runCommand dispatches on; std::less<> allows the lookup with contains.
const std::set<std::string, std::less<>> kCommands = {"load", "apply", "history", "undo", "reprice-dependents"};

// from_chars for doubles ignores the locale, so only '.' is a decimal point: "12,5" stops at ','
// and is refused. Text such as "inf" or "nan" parses but fails isfinite, and empty text is refused
// explicitly.
double numberArgument(std::string_view option, const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) {
    throw UsageError(std::string(option) + ": '" + text + "' não é um número (use ponto decimal)");
  }
  return value;
}

// The %c after the day catches trailing text: any character after AAAA-MM-DD makes sscanf return 4
// and the date is refused. isValidDateTime rejects impossible parts such as month 13, and the date
// is returned encoded as a number.
double dateArgument(std::string_view option, const std::string& text) {
  base::DateTimeParts parts;
  char extra = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &parts.year, &parts.month, &parts.day, &extra) != 3 ||
      !base::isValidDateTime(parts)) {
    throw UsageError(std::string(option) + ": '" + text + "' não é uma data AAAA-MM-DD");
  }
  return base::encodeDateTime(parts);
}

// The screen's field of months takes whole numbers from 1 to 999.
double monthsArgument(const std::string& text) {
  // Parsing into an int refuses fractions: "1.5" stops at '.'. The range check refuses "0" and
  // "1000". The whole number is returned as a double.
  int months = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, months);
  if (text.empty() || error != std::errc() || stop != end || months < 1 || months > 999) {
    throw UsageError("--months: '" + text + "' não é um número inteiro de meses de 1 a 999");
  }
  return months;
}

int basisArgument(const std::string& text) {
  // Exactly one character, from '0' to '3', turned into its number by subtracting '0': "2" gives 2
  // and "02" is refused.
  if (text.size() == 1 && text[0] >= '0' && text[0] <= '3') return text[0] - '0';
  throw UsageError("--basis: '" + text + "' não é 0 (Preço Tabela Referencia), 1 (Última Entrada), 2 (CMP) ou "
                   "3 (Última Compra)");
}

pricing::CascadeScope cascadeArgument(const std::string& text) {
  // Only the exact lowercase words are accepted.
  if (text == "all") return pricing::CascadeScope::AllLevels;
  if (text == "direct") return pricing::CascadeScope::DirectDependents;
  throw UsageError("--cascade: '" + text + "' não é all (todos os níveis) nem direct (só as filhas)");
}

}  // namespace

std::string usage() {
  return "uso: precificacao --database ARQUIVO [--user NOME] [--default-company N] [--company N]\n"
         "                    [--format json|csv] [--cascade direct|all] COMANDO ...\n"
         "\n"
         "  load [--warehouse N] --table N [--basis 0-3] [--months N]\n"
         "      a planilha do almoxarifado e da tabela de referência, com as colunas da tela\n"
         "  apply [--warehouse N] --table N [--basis 0-3] [--months N]\n"
         "        (--prices ARQUIVO | --margin P [--filter CAMPO=VALOR]...) [--round REGRA] [--dry-run]\n"
         "      aplica os preços ajustados como a tela: ARQUIVO tem linhas\n"
         "      SEQUENCIAL_ITEM_PRECO,AJUSTADO (CSV, ponto decimal, cabeçalho opcional\n"
         "      com esses nomes) ou JSON {\"SEQUENCIAL_ITEM_PRECO\": n, \"AJUSTADO\": p}\n"
         "      ('-': a entrada padrão); cada item uma vez só;\n"
         "      --margin aplica a margem P sobre a base às linhas do filtro e ajusta\n"
         "      pelo calculado; --filter compara com =, <>, <, <=, >, >= (entre aspas\n"
         "      no shell: --filter 'MARGEM<10'); --round arredonda por último o ajustado\n"
         "      dessas linhas: final:0.90:cima, final:0.99:baixo, passo:0.05:proximo\n"
         "      (final de centavos ou passo; cima, proximo ou baixo), deixando como\n"
         "      estão as que ficariam zeradas ou abaixo da base; --dry-run faz as mesmas recusas e mostra\n"
         "      o que a atualização faria às tabelas filhas (pré-visualização em\n"
         "      cascata) sem gravar nada\n"
         "  history --from AAAA-MM-DD --to AAAA-MM-DD [--products]\n"
         "      as atualizações do período (ou os seus produtos)\n"
         "  undo ID [--warehouse N]\n"
         "      desfaz a atualização ID e reprecifica as tabelas filhas\n"
         "  reprice-dependents TABELA [--warehouse N]\n"
         "      reprecifica as tabelas baseadas na tabela de número TABELA\n"
         "\n"
         "--warehouse: o almoxarifado padrão da empresa da sessão quando omitido.\n"
         "--basis: 0 Preço Tabela Referencia, 1 Última Entrada (padrão, como a tela), 2 CMP, 3 Última Compra.\n"
         "--months: meses de vendas, inteiro de 1 a 999 (padrão 3).\n"
         "--cascade: direct (padrão) reprecifica só as tabelas baseadas na tabela de referência; all atualiza\n"
         "também as tabelas derivadas das filhas, nível a nível (apply, --dry-run, undo, reprice-dependents).\n"
         "Senha do banco: PRECIFICACAO_DB_PASSWORD (no ambiente ou no arquivo PRECIFICACAO_SETTINGS) ou pedida\n"
         "no terminal, nunca na linha de comando.\n"
         "Saída: linhas JSON (padrão) ou CSV; mensagens em stderr; progresso em stderr quando é um terminal.\n"
         "Tipos na saída, os mesmos em todos os comandos: códigos e chaves (CODIGO_PRODUTO, NUMERO_TABELA,\n"
         "SEQUENCIAL_*, ID_*) e valores são números com ponto decimal; datas são textos AAAA-MM-DDTHH:MM:SS;\n"
         "VARIACAO e MARGEM são percentuais (12.5 é 12,5 %); descrições e situações são textos; vazio é null\n"
         "(JSON) ou campo vazio (CSV).\n"
         "Estado de saída: 0 concluído, 1 falha ou recusa, 2 erro de uso.\n";
}

// A single pass over the arguments. Three flags take no value, every other argument starting with
// "--" consumes the next one, and anything else is positional, so options and the command may come
// in any order.
Options parseOptions(const std::vector<std::string>& arguments) {
  Options options;
  std::vector<std::string> positional;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    // --help returns at once, skipping every later check; an option already read may still have
    // thrown first.
    if (argument == "--help" || argument == "-h") {
      options.help = true;
      return options;
    }
    if (argument == "--dry-run") {
      options.dryRun = true;
      continue;
    }
    if (argument == "--products") {
      options.products = true;
      continue;
    }
    // rfind at position 0 is a prefix test, so a single-dash word such as "-x" is taken as
    // positional.
    if (argument.rfind("--", 0) != 0) {
      positional.push_back(argument);
      continue;
    }
    // --password is refused before its value is read, so a secret never reaches the option parsing
    // below.
    if (argument == "--password") throw UsageError("a senha não é aceita na linha de comando: use PRECIFICACAO_DB_PASSWORD");
    // A value option given as the last argument has no value.
    if (index + 1 >= arguments.size()) throw UsageError(argument + " precisa de um valor");
    // ++index consumes the value whatever it looks like: "--table --format" takes "--format" as
    // the table.
    const std::string& value = arguments[++index];
    // A repeated option keeps its last value; only --filter accumulates.
    if (argument == "--database") {
      options.database = value;
    } else if (argument == "--user") {
      options.user = value;
    } else if (argument == "--default-company") {
      options.defaultCompany = numberArgument(argument, value);
    } else if (argument == "--company") {
      options.company = numberArgument(argument, value);
    } else if (argument == "--format") {
      if (value != "json" && value != "csv") throw UsageError("--format: json ou csv");
      options.format = value == "csv" ? OutputFormat::Csv : OutputFormat::JsonLines;
    } else if (argument == "--warehouse") {
      options.warehouse = numberArgument(argument, value);
    } else if (argument == "--table") {
      options.table = value;
    } else if (argument == "--basis") {
      options.basis = basisArgument(value);
    } else if (argument == "--months") {
      options.months = monthsArgument(value);
    } else if (argument == "--prices") {
      options.pricesFile = value;
    } else if (argument == "--margin") {
      options.margin = numberArgument(argument, value);
    } else if (argument == "--round") {
      // A PriceEndingError is turned into a UsageError so a bad rule ends with status 2 and the
      // usage text.
      try {
        options.round = pricing::parsePriceEndingRule(value);
      } catch (const pricing::PriceEndingError& error) {
        throw UsageError(std::string("--round: ") + error.what());
      }
    } else if (argument == "--filter") {
      const std::optional<RowFilter> filter = parseRowFilter(value);
      if (!filter) throw UsageError("--filter precisa de CAMPO=VALOR (ou <>, <, <=, >, >=): '" + value + "'");
      options.filters.push_back(*filter);
    } else if (argument == "--cascade") {
      options.cascade = cascadeArgument(value);
    } else if (argument == "--from") {
      options.from = dateArgument(argument, value);
    } else if (argument == "--to") {
      options.to = dateArgument(argument, value);
    } else {
      throw UsageError("opção desconhecida " + argument);
    }
  }
  // The first positional word is the command.
  if (positional.empty()) throw UsageError("informe o comando");
  options.command = positional.front();
  if (!kCommands.contains(options.command)) throw UsageError("comando desconhecido " + options.command);
  const bool takesArgument = options.command == "undo" || options.command == "reprice-dependents";
  // undo and reprice-dependents take exactly one positional argument, the other commands none.
  if (positional.size() != (takesArgument ? 2u : 1u)) {
    throw UsageError(takesArgument ? options.command + " precisa de um argumento"
                                   : "argumento a mais: " + positional.back());
  }
  if (takesArgument) options.argument = positional[1];
  // --database is required for every command; only --help returns without it.
  if (options.database.empty()) throw UsageError("informe --database");
  if ((options.command == "load" || options.command == "apply") && options.table.empty()) {
    throw UsageError(options.command + " precisa de --table");
  }
  // The two sides are equal when both --prices and --margin are given or when neither is, so apply
  // needs exactly one of them.
  if (options.command == "apply" && options.pricesFile.empty() == !options.margin.has_value()) {
    throw UsageError("apply precisa de --prices ou de --margin (um dos dois)");
  }
  // --filter only selects rows for --margin, and --round only applies to apply.
  if (!options.filters.empty() && !options.margin) throw UsageError("--filter vale só com --margin");
  if (options.round && options.command != "apply") throw UsageError("--round vale só com apply");
  // history needs both ends of the period.
  if (options.command == "history" && (!options.from || !options.to)) {
    throw UsageError("history precisa de --from e --to");
  }
  return options;
}

}  // namespace precificacao
