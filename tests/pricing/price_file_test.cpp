// The price file of the batch program's apply, read without a database:
// which lines are prices, which is a header, and which make the whole file
// an error naming the line (and for a repeated item, both lines).
#include "price_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Each price becomes "item=price@line", joined by "; ", so one comparison checks item, price and
// source line. Lines count from 1, and header and blank lines count too.
std::string read(const std::string& text) {
  std::istringstream in(text);
  std::string prices;
  for (const precificacao::AdjustedPrice& price : precificacao::readAdjustedPrices(in)) {
    if (!prices.empty()) prices += "; ";
    std::ostringstream line;
    line << price.sequencialItemPreco << "=" << price.ajustado << "@" << price.line;
    prices += line.str();
  }
  return prices;
}

struct ReadCase {
  const char* name;
  std::string text;
  const char* prices;
};

TEST(PriceFile, ReadsPricesAfterAHeaderRecognisedByItsNames) {
  const std::vector<ReadCase> cases = {
      {"header", "SEQUENCIAL_ITEM_PRECO,AJUSTADO\n10,1.5\n", "10=1.5@2"},
      {"header in another case, quoted, CRLF", "\"sequencial_item_preco\" , \"Ajustado\"\r\n10,1.5\r\n", "10=1.5@2"},
      {"byte-order mark before the header", "\xEF\xBB\xBFSEQUENCIAL_ITEM_PRECO,AJUSTADO\n10,1.5\n", "10=1.5@2"},
      {"byte-order mark before data", "\xEF\xBB\xBF" "10,1.5\n11,2\n", "10=1.5@1; 11=2@2"},
      {"no header, blank lines", "\n10,1.5\n  \n11,2", "10=1.5@2; 11=2@4"},
      {"JSON and CSV mixed", "{\"sequencial_item_preco\": 10, \"AJUSTADO\": \"1.5\"}\n11,2\n", "10=1.5@1; 11=2@2"},
      {"header only", "SEQUENCIAL_ITEM_PRECO,AJUSTADO\n", ""},
  };
  for (const ReadCase& given : cases) EXPECT_EQ(read(given.text), given.prices) << given.name;
}

struct ErrorCase {
  const char* name;
  std::string text;
  const char* message;
};

// The whole file is refused at its first bad line. A header is taken only as the first line. JSON
// keys match ignoring case, so AJUSTADO and ajustado count as one key twice, and a repeated item
// is found across CSV and JSON lines.
TEST(PriceFile, ALineThatIsNeitherHeaderNorPricesIsAnErrorWithItsNumber) {
  const std::vector<ErrorCase> cases = {
      {"semicolon and decimal comma", "10088;24,5\n", "linha 1 do arquivo de preços: esperado SEQUENCIAL_ITEM_PRECO"},
      {"a sign", "+1,5\n2,5\n", "linha 1 do arquivo de preços: esperado"},
      {"hexadecimal", "0x1,5\n", "linha 1 do arquivo de preços: esperado"},
      {"a mistyped header", "SEQUENCIAL_ITEM_PRECOO,AJUSTADO\n10,1.5\n", "linha 1 do arquivo de preços: esperado"},
      {"a header after data", "10,1.5\nSEQUENCIAL_ITEM_PRECO,AJUSTADO\n", "linha 2 do arquivo de preços: esperado"},
      {"a missing price", "\n10\n", "linha 2 do arquivo de preços: esperado"},
      {"not a finite number", "10,nan\n", "linha 1 do arquivo de preços: esperado"},
      {"the same item twice", "SEQUENCIAL_ITEM_PRECO,AJUSTADO\n10,1.5\n11,2\n{\"SEQUENCIAL_ITEM_PRECO\":10,\"AJUSTADO\":3}\n",
       "linha 4 do arquivo de preços: o item 10 já está na linha 2"},
      {"a JSON key twice", "{\"SEQUENCIAL_ITEM_PRECO\": 10, \"AJUSTADO\": 1, \"ajustado\": 2}\n",
       "linha 1 do arquivo de preços: AJUSTADO aparece duas vezes"},
      {"a JSON line without a key", "{\"AJUSTADO\": 1}\n", "linha 1 do arquivo de preços: falta SEQUENCIAL_ITEM_PRECO"},
      {"malformed JSON", "10,1\n{\"AJUSTADO\" 1}\n", "linha 2 do arquivo de preços: esperado ':' na posição 12"},
  };
  for (const ErrorCase& given : cases) {
    std::istringstream in(given.text);
    try {
      precificacao::readAdjustedPrices(in);
      ADD_FAILURE() << given.name << ": read without error";
    } catch (const precificacao::PriceFileError& error) {
      // rfind with position 0 is a prefix test: the message must begin with the given text. A file
      // that reads without error is a failure too.
      EXPECT_EQ(std::string(error.what()).rfind(given.message, 0), 0u) << given.name << ": " << error.what();
    }
  }
}

}  // namespace
