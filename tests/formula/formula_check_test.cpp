// The formula checker's pieces: its JSON reading and writing, and the
// product cycle it runs (the base price when the formula is blank, inputs
// outside the price sheet refused), and its command line.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "checker.h"
#include "command_line.h"
#include "formula/price_sheet.h"
#include "json.h"

namespace {

using formula_check::JsonValue;

TEST(FormulaCheckJson, ReadsObjectsWithEscapes) {
  const JsonValue value =
      formula_check::parseJson(R"json({"formula": "SE(a;\"x\";\u00e7\ud83d\ude00)", "names": {"preco_base": -1.5e1}})json");
  ASSERT_EQ(value.kind, JsonValue::Kind::Object);
  EXPECT_EQ(value.member("formula")->string, "SE(a;\"x\";ç\xF0\x9F\x98\x80)");
  EXPECT_EQ(value.member("names")->member("preco_base")->number, -15.0);
  EXPECT_EQ(value.member("missing"), nullptr);
}

TEST(FormulaCheckJson, RefusesMalformedInputSayingWhere) {
  // Each text must throw: empty input, an unclosed object, a missing colon, a trailing comma, an
  // array without commas, an unknown escape, text after the value, a cut-short literal, and a raw
  // newline inside a string.
  for (const char* text : {"", "{", "{\"a\" 1}", "{\"a\":1,}", "[1 2]", "\"\\x\"", "{\"a\":1} x", "nul", "\"a\nb\"",
                           // unpaired surrogates: no UTF-8 text holds them
                           "\"\\ud800\"", "\"\\udc00\"", "\"\\ud800x\"", "\"\\ud800\\u0041\""}) {
    EXPECT_THROW(formula_check::parseJson(text), std::runtime_error) << text;
  }
  try {
    formula_check::parseJson("{\"a\": tru}");
    FAIL();
  } catch (const std::runtime_error& error) {
    // Offsets count bytes from 0: in {"a": tru} the bad literal begins at byte 6.
    EXPECT_NE(std::string(error.what()).find("offset 6"), std::string::npos) << error.what();
  }
}

TEST(FormulaCheckJson, WritesStringsAndNumbersThatReadBack) {
  std::string out;
  formula_check::appendJsonString(out, "a\"b\\c\n\x01ç");
  EXPECT_EQ(out, "\"a\\\"b\\\\c\\n\\u0001ç\"");
  out.clear();
  // The number is written with enough digits (17 significant here) for parseJson to read back
  // exactly the same double.
  formula_check::appendJsonNumber(out, 0.1 + 0.2);
  EXPECT_EQ(out, "0.30000000000000004");
  EXPECT_EQ(formula_check::parseJson(out).number, 0.1 + 0.2);
}

TEST(FormulaCheckJson, WritesEveryByteThatIsNotUtf8AsAReplacementCharacter) {
  const std::pair<const char*, const char*> cases[] = {
      {"ç\xF0\x9F\x98\x80\xEF\xBF\xBF", "\"ç\xF0\x9F\x98\x80\xEF\xBF\xBF\""},  // well formed: unchanged
      {"a\xFF", "\"a\\ufffd\""},
      {"\xC3", "\"\\ufffd\""},                          // cut short at the end
      {"\xC3(", "\"\\ufffd(\""},                        // cut short by an ASCII character
      {"\xC0\xAF", "\"\\ufffd\\ufffd\""},              // overlong '/'
      {"\xE0\x80\xAF", "\"\\ufffd\\ufffd\\ufffd\""},    // overlong '/' in three bytes
      {"\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},    // an encoded surrogate
      {"\xF4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // above U+10FFFF
      {"\x80\"", "\"\\ufffd\\\"\""},                 // a lone continuation byte
  };
  for (const auto& [text, expected] : cases) {
    std::string out;
    formula_check::appendJsonString(out, text);
    EXPECT_EQ(out, expected);
  }
}

TEST(FormulaCheckCycle, ABlankFormulaPricesAtTheBasePrice) {
  formula_check::Checker checker(*formula_check::localeNamed("pt-BR"));
  // A formula of only blanks counts as blank, and the read gives preco_base, 12.5.
  const auto result = checker.check({" \n ", {{"preco_base", 12.5}}});
  EXPECT_EQ(result.kind, "number");
  EXPECT_EQ(result.read, 12.5);
}

TEST(FormulaCheckCycle, AFormulaOverSeveralLinesIsJoinedAsTheDependentTablePassJoinsIt) {
  formula_check::Checker checker(*formula_check::localeNamed("pt-BR"));
  // Each line trimmed and the lines joined by one blank, inside a text too.
  EXPECT_EQ(checker.check({"NÚM.CARACT(\"a\r\n\t   b\")", {}}).read, 3.0);
  EXPECT_EQ(checker.check({"  preco_base\n   *2\n", {{"preco_base", 4.0}}}).read, 8.0);
}

TEST(FormulaCheckCycle, EveryProductStartsFromAClearedSheet) {
  formula_check::Checker checker(*formula_check::localeNamed("en"));
  EXPECT_EQ(checker.check({"preco_base+frete_kg", {{"preco_base", 1.0}, {"frete_kg", 2.0}}}).read, 3.0);
  // The second check does not see frete_kg from the first, so it gives 5 + 0. The uppercase
  // PRECO_BASE shows input names match regardless of case.
  EXPECT_EQ(checker.check({"preco_base+frete_kg", {{"PRECO_BASE", 5.0}}}).read, 5.0);
}

TEST(FormulaCheckCycle, RefusesAFormulaLongerThanThePriceTablesStore) {
  formula_check::Checker checker(*formula_check::localeNamed("pt-BR"));
  // The limit is 4,000 characters, not bytes: the accented formula takes 4,001 bytes and is still
  // accepted. Appending "&1" gives 4,002 characters, and the message quotes that count.
  std::string longest = "\"" + std::string(3998, 'a') + "\"";  // 4,000 characters
  EXPECT_EQ(checker.check({longest, {}}).kind, "text");
  std::string accented = "\"" + std::string(3997, 'a') + "ç\"";  // 4,000 characters, 4,001 bytes
  EXPECT_EQ(checker.check({accented, {}}).kind, "text");
  const auto result = checker.check({longest + "&1", {}});
  EXPECT_EQ(result.kind, "parse-error");
  EXPECT_NE(result.message.find("4002 caracteres"), std::string::npos) << result.message;
}

TEST(FormulaCheckCycle, RefusesInputsOutsideThePriceSheet) {
  formula_check::Checker checker(*formula_check::localeNamed("en"));
  // valor is where the result is written, not an input, and preco is not a price-sheet name. Both
  // throw invalid_argument before anything is evaluated.
  EXPECT_THROW(checker.check({"1", {{"valor", 1.0}}}), std::invalid_argument);
  EXPECT_THROW(checker.check({"1", {{"preco", 1.0}}}), std::invalid_argument);
}

TEST(FormulaCheckCycle, ResultsAsJson) {
  formula_check::Checker checker(*formula_check::localeNamed("pt-BR"));
  // Under pt-BR the text "12,5" reads as 12.5. An error value fills value and message but not
  // read, and a parse error fills only message. Position 6 is just past the five characters of
  // "SOMA(".
  EXPECT_EQ(formula_check::resultJson(checker.check({"\"12,5\"", {}}), checker.workbook()),
            R"({"kind":"text","value":"12,5","read":12.5,"message":null})");
  EXPECT_EQ(formula_check::resultJson(checker.check({"1/0", {}}), checker.workbook()),
            R"({"kind":"error","value":"#DIV/0!","read":null,"message":"o nome 'valor' contém o valor de erro #DIV/0!"})");
  EXPECT_EQ(formula_check::resultJson(checker.check({"SOMA(", {}}), checker.workbook()),
            R"json({"kind":"parse-error","value":null,"read":null,"message":"a fórmula termina onde se esperava um valor (posição 6)"})json");
}

}  // namespace

namespace formula_check_command_line {

struct CommandLineRun {
  int status;
  std::string out;
  std::string err;
};

// Standard input is empty, and both output streams are captured whole for comparison.
CommandLineRun run(const std::vector<std::string>& arguments) {
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  const int status = formula_check::runCommandLine(arguments, in, out, err);
  return {status, out.str(), err.str()};
}

TEST(FormulaCheckCommandLine, HelpListsTheInputNamesInTheLanguageOfTheLocale) {
  // The help names each price-sheet input with a space before it. With no --locale the help is in
  // Portuguese.
  const CommandLineRun help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const formula::PriceSheetName& entry : formula::kPriceSheetNames) {
    EXPECT_NE(help.out.find(" " + std::string(entry.name)), std::string::npos) << entry.name;
  }
  EXPECT_EQ(help.out.rfind("uso: formula-check [--locale pt-BR|en]", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("NOME, em maiúsculas ou minúsculas:"), std::string::npos) << help.out;
  // --locale counts wherever it stands.
  const CommandLineRun english = run({"--help", "--locale", "en"});
  EXPECT_EQ(english.out.rfind("usage: formula-check [--locale pt-BR|en]", 0), 0u) << english.out;
  EXPECT_EQ(english.out.find("ã"), std::string::npos) << english.out;
}

TEST(FormulaCheckCommandLine, ABatchLineThatCannotBeReadIsToldInTheLanguageOfTheLocale) {
  const auto batch = [](std::vector<std::string> arguments) {
    std::istringstream in("{\"formula\": 1}\n");
    std::ostringstream out;
    std::ostringstream err;
    arguments.emplace_back("--batch");
    // A batch line that cannot be used gives exit status 1 and an input-error JSON line on
    // standard output, not standard error. Its message follows the locale.
    EXPECT_EQ(formula_check::runCommandLine(arguments, in, out, err), 1);
    return out.str();
  };
  EXPECT_EQ(batch({}), "{\"kind\":\"input-error\",\"value\":null,\"read\":null,"
                       "\"message\":\"\\\"formula\\\" deve ser um texto\"}\n");
  EXPECT_EQ(batch({"--locale", "en"}), "{\"kind\":\"input-error\",\"value\":null,\"read\":null,"
                                       "\"message\":\"\\\"formula\\\" must be a string\"}\n");
  std::istringstream malformed("{\"formula\" 1}\n");
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(formula_check::runCommandLine({"--batch"}, malformed, out, err), 1);
  // 11 is the byte offset of the '1' standing where the colon should be.
  EXPECT_NE(out.str().find("\"message\":\"esperado ':' na posição 11\""), std::string::npos) << out.str();
}

struct CommandLineCase {
  const char* label;
  std::vector<std::string> arguments;
  int status;
  std::string out;  // the whole standard output
  std::string err;  // the whole standard error, or its first line when usage follows
  bool usageFollows = false;
};

class FormulaCheckCommandLineCases : public ::testing::TestWithParam<CommandLineCase> {};

// Each case fixes the exit status and both outputs. When usage follows, only the first line of
// standard error is compared, and then the usage text is looked for.
TEST_P(FormulaCheckCommandLineCases, SaysWhatIsWrongInOnePlace) {
  const CommandLineCase& testCase = GetParam();
  const CommandLineRun result = run(testCase.arguments);
  EXPECT_EQ(result.status, testCase.status);
  EXPECT_EQ(result.out, testCase.out);
  if (testCase.usageFollows) {
    EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), testCase.err);
    EXPECT_NE(result.err.find("formula-check [--locale pt-BR|en] --batch"), std::string::npos);
  } else {
    EXPECT_EQ(result.err, testCase.err);
  }
}

// Status 0 means a value was read, 1 a formula that fails (parse error, error value, failed read),
// and 2 a misused command line. "PRECO_BASE=1,5" is accepted under the default pt-BR locale but
// refused under en. Unknown names in the branch that is taken give #NOME? or #NAME?, naming the
// unknown name.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormulaCheckCommandLineCases,
    ::testing::Values(
        CommandLineCase{"Reads", {"--name", "PRECO_BASE=1,5", "ARRED(preco_base*2;2)"}, 0, "3\n", ""},
        CommandLineCase{"UnknownInputName",
                        {"--name", "preco=1", "1"},
                        2,
                        "",
                        "formula-check: --name preco: 'preco' não é um nome de entrada da planilha de preços (--help "
                        "lista os nomes)\n"},
        CommandLineCase{"UnknownInputNameEnglish",
                        {"--name", "preco=1", "1", "--locale", "en"},
                        2,
                        "",
                        "formula-check: --name preco: 'preco' is not an input name of the price sheet (--help lists "
                        "them)\n"},
        CommandLineCase{"ValueNotANumber",
                        {"--locale", "en", "--name", "preco_base=1,5", "1"},
                        2,
                        "",
                        "formula-check: --name preco_base: '1,5' is not a number\n"},
        CommandLineCase{"UnknownOption", {"--bogus", "1"}, 2, "", "formula-check: opção desconhecida --bogus\n", true},
        CommandLineCase{"UnknownOptionEnglish", {"--bogus", "1", "--locale", "en"}, 2, "",
                        "formula-check: unknown option --bogus\n", true},
        CommandLineCase{"ParseErrorPortuguese", {"SOMA("}, 1,
                        "erro de sintaxe: a fórmula termina onde se esperava um valor (posição 6)\n", ""},
        CommandLineCase{"ReadFailsPortuguese", {"1/0"}, 1,
                        "#DIV/0! (a leitura falha: o nome 'valor' contém o valor de erro #DIV/0!)\n", ""},
        CommandLineCase{"FromATextPortuguese", {"\"2,5\""}, 0, "2,5 (do texto \"2,5\")\n", ""},
        CommandLineCase{"UnknownNameInTheFormulaPortuguese",
                        {"--json", "SE(VERDADEIRO;preco_bas*2;A1)"},
                        1,
                        "{\"kind\":\"error\",\"value\":\"#NOME?\",\"read\":null,\"message\":\"o nome 'valor' "
                        "contém o valor de erro #NOME? (nome desconhecido: preco_bas)\"}\n",
                        ""},
        CommandLineCase{"UnknownNameInTheFormulaEnglish",
                        {"--locale", "en", "IF(TRUE,preco_base+margem*2,$B$1)"},
                        1,
                        "#NAME? (read fails: the name 'valor' holds the error value #NAME? (unknown name: margem))\n",
                        ""}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.label); });

}  // namespace formula_check_command_line
