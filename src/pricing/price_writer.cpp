// Statements of the price writes of the dependent-table pass.
#include "pricing/price_writer.h"

#include <span>
#include <string_view>

#include "dataaccess/connection.h"
#include "dataaccess/query.h"
#include "pricing/statements/price_write_statements.h"

namespace pricing {

namespace {

// The statement's lines are added one by one into the query's SQL. The query is built once here
// and then rebound on every call.
std::unique_ptr<dataaccess::Query> statement(dataaccess::Connection& connection,
                                             std::span<const std::string_view> lines) {
  auto query = std::make_unique<dataaccess::Query>(connection);
  for (std::string_view line : lines) query->sql().add(std::string(line));
  return query;
}

// With a value, the value is bound directly. Without one, the parameter is first given the float 0
// and then cleared, so it has been set as a float before clear() is called.
void setOptionalFloat(dataaccess::Param& param, const std::optional<double>& value) {
  if (value) {
    param.setAsFloat(*value);
  } else {
    param.setAsFloat(0);
    param.clear();
  }
}

// Same pattern for dates, which are held as doubles like vencimentoCusto.
void setOptionalDateTime(dataaccess::Param& param, const std::optional<double>& value) {
  if (value) {
    param.setAsDateTime(*value);
  } else {
    param.setAsDateTime(0);
    param.clear();
  }
}

// The first row's column, 0 when there is no row or the column is null.
double firstRowNumber(dataaccess::Query& query, std::string_view column) {
  // An empty result returns 0 without looking the field up. Only the first row is read, wherever
  // open left the cursor.
  if (query.isEmpty()) return 0.0;
  return query.fieldByName(column).asFloat();
}

}  // namespace

// All nine statements are built on the one connection, and none is opened here.
PriceWriter::PriceWriter(dataaccess::Connection& connection)
    : m_chaves(statement(connection, kChavesEmpresaLines)),
      m_parametros(statement(connection, kParametrosLines)),
      m_campos(statement(connection, kCamposLines)),
      m_camposTabela(statement(connection, kCamposTabelaLines)),
      m_insertAjuste(statement(connection, kInsertAjusteLines)),
      m_insertItemAjuste(statement(connection, kInsertItemAjusteLines)),
      m_insertPreco(statement(connection, kInsertPrecoLines)),
      m_updatePreco(statement(connection, kUpdatePrecoLines)),
      m_excluiItemPreco(statement(connection, kExcluiItemPrecoLines)) {}

PriceWriter::~PriceWriter() = default;

// Closing first lets the same query be rebound. A switch is on only when its column is exactly 1,
// and a company with no row gets both switches off. The query is closed again after reading.
CompanySwitches PriceWriter::readSwitches(double codigoEmpresa) {
  dataaccess::Query& query = *m_chaves;
  query.close();
  query.paramByName("CODIGO_EMPRESA").setAsFloat(codigoEmpresa);
  query.open();
  const CompanySwitches switches{firstRowNumber(query, "INSERE_PRODUTO_BASE") == 1.0,
                                 firstRowNumber(query, "EXCLUI_PRODUTO_BASE") == 1.0};
  query.close();
  return switches;
}

// Unlike readSwitches, the query is left open after reading, so Q_Parametros() still shows this
// company's row afterwards.
CompanyParameters PriceWriter::reopenParametros(double codigoEmpresa) {
  dataaccess::Query& query = *m_parametros;
  query.close();
  query.paramByName("codigo_empresa").setAsFloat(codigoEmpresa);
  query.open();
  return CompanyParameters{firstRowNumber(query, "PERMITE_DESCONTO"), firstRowNumber(query, "VENDA_LIBERADA"),
                           firstRowNumber(query, "PERMITE_ALTERAR_PRECO_VENDA"), firstRowNumber(query, "SOBCONSULTA"),
                           firstRowNumber(query, "FORMA_APURACAO_VOLUME_VENDIDO")};
}

// Also left open, so Q_Campos() stays on this item's row until the next call.
CurrentItemFields PriceWriter::reopenCampos(double sequencialItemPreco) {
  dataaccess::Query& query = *m_campos;
  query.close();
  query.paramByName("SEQUENCIAL_ITEM_PRECO").setAsFloat(sequencialItemPreco);
  query.open();
  return CurrentItemFields{firstRowNumber(query, "PERMITE_DESCONTO"), firstRowNumber(query, "VENDA_LIBERADA"),
                           firstRowNumber(query, "PERMITE_ALTERAR_PRECO"), firstRowNumber(query, "SOB_CONSULTA"),
                           firstRowNumber(query, "FORMA_APURACAO"),    firstRowNumber(query, "FATOR_APURACAO")};
}

// One query reads every item of the table instead of one Q_Campos per item. Keys are
// SEQUENCIAL_ITEM_PRECO as doubles, and for a duplicate key emplace keeps the first row read.
std::unordered_map<double, CurrentItemFields> PriceWriter::readCamposOfTable(double sequencialTabelaPreco) {
  dataaccess::Query& query = *m_camposTabela;
  query.close();
  query.paramByName("SEQUENCIAL_TABELA_PRECO").setAsFloat(sequencialTabelaPreco);
  query.open();
  std::unordered_map<double, CurrentItemFields> items;
  // recordCount only sizes the reservation; the loop below walks the rows itself.
  items.reserve(static_cast<std::size_t>(query.recordCount()));
  // Fields are looked up once before the loop and read on each record as first() and next() move
  // the cursor.
  const dataaccess::Field& key = query.fieldByName("SEQUENCIAL_ITEM_PRECO");
  const dataaccess::Field& permiteDesconto = query.fieldByName("PERMITE_DESCONTO");
  const dataaccess::Field& vendaLiberada = query.fieldByName("VENDA_LIBERADA");
  const dataaccess::Field& permiteAlterarPreco = query.fieldByName("PERMITE_ALTERAR_PRECO");
  const dataaccess::Field& sobConsulta = query.fieldByName("SOB_CONSULTA");
  const dataaccess::Field& formaApuracao = query.fieldByName("FORMA_APURACAO");
  const dataaccess::Field& fatorApuracao = query.fieldByName("FATOR_APURACAO");
  for (query.first(); !query.eof(); query.next()) {
    items.emplace(key.asFloat(), CurrentItemFields{permiteDesconto.asFloat(), vendaLiberada.asFloat(),
                                                   permiteAlterarPreco.asFloat(), sobConsulta.asFloat(),
                                                   formaApuracao.asFloat(), fatorApuracao.asFloat()});
  }
  query.close();
  return items;
}

// Executed rather than opened, so there is no result set to read afterwards.
void PriceWriter::insertAjuste(double idAjustePreco, double sequencialTabelaPreco) {
  dataaccess::Query& query = *m_insertAjuste;
  query.close();
  query.paramByName("ID_AJUSTE_PRECO").setAsFloat(idAjustePreco);
  query.paramByName("SEQUENCIAL_TABELA_PRECO").setAsFloat(sequencialTabelaPreco);
  query.execute();
}

// A Failure throws PriceReadFailure instead of writing, so a caller's loop over the steps stops
// there after the earlier steps were executed. Every other alternative goes to its private
// overload.
void PriceWriter::write(const PriceWriteStep& step) {
  std::visit(
      [this](const auto& decided) {
        using Step = std::decay_t<decltype(decided)>;
        if constexpr (std::is_same_v<Step, Failure>) {
          throw PriceReadFailure(decided.message);
        } else {
          // if constexpr keeps Failure out of this branch, and overload resolution picks the
          // private write for the concrete step type rather than recursing on the variant.
          write(decided);
        }
      },
      step);
}

// Each write closes its reused statement, binds every parameter anew and executes.
void PriceWriter::write(const AdjustmentLine& line) {
  dataaccess::Query& query = *m_insertItemAjuste;
  query.close();
  query.paramByName("ID_AJUSTE_PRECO").setAsFloat(line.idAjustePreco);
  query.paramByName("SEQUENCIAL_PRODUTO").setAsFloat(line.sequencialProduto);
  query.paramByName("PRECO_ANTERIOR").setAsFloat(line.precoAnterior);
  query.paramByName("PRECO_BASE").setAsFloat(line.precoBase);
  query.paramByName("PRECO_CALCULADO").setAsFloat(line.precoCalculado);
  query.paramByName("SITUACAO").setAsFloat(line.situacao);
  query.execute();
}

void PriceWriter::write(const PriceInsert& insert) {
  dataaccess::Query& query = *m_insertPreco;
  query.close();
  query.paramByName("SEQUENCIAL_PRODUTO").setAsFloat(insert.sequencialProduto);
  query.paramByName("SEQUENCIAL_TABELA_PRECO").setAsFloat(insert.sequencialTabelaPreco);
  query.paramByName("PRECO").setAsFloat(insert.preco);
  // The payment condition and the cost due date may be absent and go through the optional helpers.
  // All other fields are bound as plain floats.
  setOptionalFloat(query.paramByName("SEQUENCIAL_CONDICAO_PAGAMENTO"), insert.sequencialCondicaoPagamento);
  query.paramByName("PERMITE_DESCONTO").setAsFloat(insert.permiteDesconto);
  query.paramByName("CALCULO_AUTOMATICO").setAsFloat(insert.calculoAutomatico);
  query.paramByName("COMISSAO").setAsFloat(insert.comissao);
  // The discount was already chosen by the decision: the row's discount, or 0.
  query.paramByName("DESCONTO").setAsFloat(insert.desconto);
  query.paramByName("ALTERADO").setAsFloat(insert.alterado);
  query.paramByName("VENDA_LIBERADA").setAsFloat(insert.vendaLiberada);
  query.paramByName("PERMITE_ALTERAR_PRECO").setAsFloat(insert.permiteAlterarPreco);
  query.paramByName("ALTERADO2").setAsFloat(insert.alterado2);
  query.paramByName("PRECO_CUSTO").setAsFloat(insert.precoCusto);
  setOptionalDateTime(query.paramByName("VENCIMENTO_CUSTO"), insert.vencimentoCusto);
  query.paramByName("PERCENTUAL_MARGEM").setAsFloat(insert.percentualMargem);
  query.paramByName("SOB_CONSULTA").setAsFloat(insert.sobConsulta);
  query.paramByName("FORMA_APURACAO").setAsFloat(insert.formaApuracao);
  query.paramByName("FATOR_APURACAO").setAsFloat(insert.fatorApuracao);
  query.execute();
}

void PriceWriter::write(const PriceUpdate& update) {
  dataaccess::Query& query = *m_updatePreco;
  query.close();
  query.paramByName("sequencial_item_preco").setAsFloat(update.sequencialItemPreco);
  query.paramByName("PRECO").setAsFloat(update.preco);
  query.paramByName("PERMITE_DESCONTO").setAsFloat(update.permiteDesconto);
  query.paramByName("VENDA_LIBERADA").setAsFloat(update.vendaLiberada);
  query.paramByName("PERMITE_ALTERAR_PRECO").setAsFloat(update.permiteAlterarPreco);
  query.paramByName("SOB_CONSULTA").setAsFloat(update.sobConsulta);
  query.paramByName("FORMA_APURACAO").setAsFloat(update.formaApuracao);
  query.paramByName("FATOR_APURACAO").setAsFloat(update.fatorApuracao);
  // The int is bound as a float like every other parameter.
  query.paramByName("FORMA_APURACAO_VOLUME_VENDIDO").setAsFloat(update.formaApuracaoVolumeVendido);
  query.execute();
}

// All three keys are bound: the item, the product and the table.
void PriceWriter::write(const ItemDeletion& deletion) {
  dataaccess::Query& query = *m_excluiItemPreco;
  query.close();
  query.paramByName("SEQUENCIAL_ITEM_PRECO").setAsFloat(deletion.sequencialItemPreco);
  query.paramByName("SEQUENCIAL_PRODUTO").setAsFloat(deletion.sequencialProduto);
  query.paramByName("SEQUENCIAL_TABELA_PRECO").setAsFloat(deletion.sequencialTabelaPreco);
  query.execute();
}

}  // namespace pricing
