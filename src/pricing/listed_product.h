// One row of the dependent-table pass's product list (Q_AtualizaPreco) as
// plain values: D's formula inputs, the keys, D's current price, the base
// price and the listed item's flags. The pass reads each row once into this
// form; the price decisions and the formula loading work on it, so they run
// the same on rows made by hand (tests, a preview).
//
//   ListedProductReader reader(query);          // after the query is opened
//   for (query.first(); !query.eof(); query.next()) {
//     ListedProduct row = reader.read();
//     ...
//   }
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dataaccess {
class DataSet;
class Field;
}  // namespace dataaccess

namespace pricing {

struct ListedProduct {
  // Texts for messages, as the data layer renders the columns.
  std::string numeroTabelaText;
  std::string codigoProdutoText;
  std::string tipoPreco;  // D's price type ("CO", "UN", "VE", ...)
  std::string formula;    // D's stored formula

  // Formula inputs (null reads as 0).
  double percentualComissao = 0;
  double percentualMargem = 0;
  double percentualInvestimentos = 0;
  double percentualTaxaContratual = 0;
  double percentualPrazoPagamento = 0;
  double percentualImpostos = 0;
  double precoBase = 0;
  double freteKg = 0;
  double freteTonelada = 0;
  double quantidadeKm = 0;
  double permiteDesconto = 0;
  double vendaLiberada = 0;
  double sobConsulta = 0;
  double permiteAlterarPreco = 0;
  double formaApuracao = 0;

  // Keys and what the writes read (null reads as 0 unless optional).
  double sequencialTabelaPreco = 0;
  double sequencialItemPreco = 0;
  double sequencialProduto = 0;
  double preco = 0;  // D's current price; 0 when D lacks the product
  double naoTemBase = 0;
  double novoProduto = 0;
  std::optional<double> sequencialCondicaoPagamento;
  double calculoAutomatico = 0;
  double comissao = 0;
  double desconto = 0;
  double alterado = 0;
  double alterado2 = 0;
  double precoCusto = 0;
  std::optional<double> vencimentoCusto;  // day number with the time as fraction
  double fatorApuracao = 0;
};

// Reads rows of an opened product list, its fields looked up once.
// Throws the data layer's FieldNotFoundError when a column is missing.
class ListedProductReader {
 public:
  explicit ListedProductReader(dataaccess::DataSet& list);
  ListedProduct read() const;

 private:
  dataaccess::DataSet& m_list;
  std::vector<dataaccess::Field*> m_fields;
};

}  // namespace pricing
