// formula-check's texts in English and Brazilian Portuguese.
#include "tool_texts.h"

namespace formula_check {

namespace {

// Aggregate initialization fills ToolTexts' fields in declaration order, so each entry must stay
// at its field's position and match its twin in kPortuguese. A string in the wrong slot still
// compiles but is shown for the wrong message, and a missing trailing entry leaves its field an
// empty view. The fragments are joined with the engine's or the user's text, so their leading and
// trailing spaces and quotes matter. For example, a value then notANumber gives "'abc' is not a
// number". The usage is a single block that ends with the exit statuses runCommandLine returns.
constexpr ToolTexts kEnglish{
    "usage: formula-check [--locale pt-BR|en] [--json] [--explain] [--name NAME=VALUE]... FORMULA\n"
    "       formula-check [--locale pt-BR|en] --batch < lines\n"
    "\n"
    "Evaluates FORMULA as the formula of the name 'valor' of the price sheet, with\n"
    "the given inputs (the other inputs are 0), and prints the number the pricing\n"
    "screen reads or why the read fails. VALUE is written in the locale's format.\n"
    "--locale  pt-BR (decimal comma, ';' between arguments, Portuguese; the\n"
    "          default) or en (full stop, English)\n"
    "--json    print one JSON object: kind, value, read, message\n"
    "--explain print the evaluation tree with each sub-expression's value, the\n"
    "          inputs the formula uses and the reading rule applied to 'valor'\n"
    "          (with --json: formula, tree, inputs, value, rule, read, message)\n"
    "--batch   read JSON lines {\"formula\": \"...\", \"names\": {\"preco_base\": 10.5},\n"
    "          \"locale\": \"en\"} (names and locale optional; a name's value is a number\n"
    "          or a text in the locale's format) and write one JSON result per line\n"
    "Exit status: 0 when the read succeeds, 1 when it fails, 2 for a usage error.\n",
    "NAME, in any letter case:",
    "The formula's result is the name ",
    "parse error: ",
    "read fails: ",
    " (from the text ",
    "--locale takes pt-BR or en",
    "--name takes NAME=VALUE",
    "unknown option ",
    "give the formula as one argument (quote it)",
    "--batch reads its formulas from standard input",
    "--explain explains one formula, not a --batch",
    "no formula given",
    " is not an input name of the price sheet",
    " (--help lists them)",
    " is not a number",
    "each line must be a JSON object",
    "\"formula\" must be a string",
    "\"names\" must be an object",
    "the value of '",
    "' is not a number: ",
    "' must be a number or a text",
    "unknown \"locale\"",
};

// Has the same order as kEnglish, slot for slot. The member names "formula", "names" and "locale",
// and the JSON keys in the usage, stay in English here because they are keys that batch lines and
// scripts use, not words for the reader. Only the sentences around them are translated, so a
// Portuguese run prints no English outside those keys.
constexpr ToolTexts kPortuguese{
    "uso: formula-check [--locale pt-BR|en] [--json] [--explain] [--name NOME=VALOR]... FÓRMULA\n"
    "     formula-check [--locale pt-BR|en] --batch < linhas\n"
    "\n"
    "Avalia FÓRMULA como a fórmula do nome 'valor' da planilha de preços, com as\n"
    "entradas dadas (as outras entradas valem 0), e mostra o número que a tela de\n"
    "precificação lê ou por que a leitura falha. VALOR é escrito no formato do idioma.\n"
    "--locale  pt-BR (vírgula decimal, ';' entre argumentos, português; o padrão)\n"
    "          ou en (ponto decimal, inglês)\n"
    "--json    mostra um objeto JSON: kind, value, read, message\n"
    "--explain mostra a árvore da avaliação com o valor de cada subexpressão, as\n"
    "          entradas que a fórmula usa e a regra de leitura aplicada a 'valor'\n"
    "          (com --json: formula, tree, inputs, value, rule, read, message)\n"
    "--batch   lê linhas JSON {\"formula\": \"...\", \"names\": {\"preco_base\": 10.5},\n"
    "          \"locale\": \"en\"} (names e locale opcionais; o valor de um nome é um\n"
    "          número ou um texto no formato do idioma) e escreve um resultado JSON por linha\n"
    "Estado de saída: 0 quando a leitura dá certo, 1 quando falha, 2 para um erro de uso.\n",
    "NOME, em maiúsculas ou minúsculas:",
    "O resultado da fórmula é o nome ",
    "erro de sintaxe: ",
    "a leitura falha: ",
    " (do texto ",
    "--locale aceita pt-BR ou en",
    "--name precisa de NOME=VALOR",
    "opção desconhecida ",
    "dê a fórmula como um só argumento (entre aspas)",
    "--batch lê as fórmulas da entrada padrão",
    "--explain explica uma fórmula, não um --batch",
    "nenhuma fórmula dada",
    " não é um nome de entrada da planilha de preços",
    " (--help lista os nomes)",
    " não é um número",
    "cada linha deve ser um objeto JSON",
    "\"formula\" deve ser um texto",
    "\"names\" deve ser um objeto",
    "o valor de '",
    "' não é um número: ",
    "' deve ser um número ou um texto",
    "\"locale\" desconhecido",
};

}  // namespace

// Any language other than Portuguese gets the English texts. The returned reference points at a
// constexpr object with static storage, so callers may keep it or the string_views inside it for
// the whole run.
const ToolTexts& toolTexts(formula::Language language) {
  return language == formula::Language::Portuguese ? kPortuguese : kEnglish;
}

}  // namespace formula_check
