// Margin rules of the worksheet: the two buttons, the before-post and editing
// events, the order of their messages and where Alteracao is set, over a
// small worksheet whose before-post handler is wired as the screen wires it.
#include "pricing/margin_rules.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "dataaccess/data_set.h"
#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_selection.h"
#include "session/scripted_user_interface.h"
#include "support/worksheet_rows.h"

namespace pricing {
namespace {

using testing::column;
using testing::RowValues;
using testing::valueByKey;

// These are the BaseCalculo cases as the integer selector values the margin functions take.
constexpr int referencia = static_cast<int>(BaseCalculo::PrecoTabelaReferencia);
constexpr int ultimaEntrada = static_cast<int>(BaseCalculo::UltimaEntrada);
constexpr int ultimaCompra = static_cast<int>(BaseCalculo::UltimaCompra);

// A worksheet loaded with base "Última Entrada", the margins wired to its
// before-post event with the selector value the test sets.
class MarginRules : public ::testing::Test {
 protected:
  // Rows are keyed from 1000 upward, as valueByKey reads them. Untouched rows are expected to keep
  // margin 20, base 10, and CALCULADO and AJUSTADO of 12.
  void load(const std::vector<RowValues>& rows) {
    worksheet = testing::makeWorksheet(rows);
    // The lambda reads selector at each post, so a selector changed after loading reaches later
    // posts.
    worksheet->setBeforePost([this](dataaccess::DataSet& table) { margins.MemPlanilhaBeforePost(table, selector); });
    // everyRecord lists every record index and stands for the visible records when no filter hides
    // a row. Loops that load again clear it first, since load only appends.
    for (int record = 0; record < worksheet->recordCount(); ++record) {
      everyRecord.push_back(record);
    }
  }

  double value(double key, std::string_view field) { return valueByKey(*worksheet, key, field); }

  std::unique_ptr<dataaccess::MemTable> worksheet;
  WorksheetMargins margins;
  int selector = ultimaEntrada;
  std::vector<int> everyRecord;
  session::ScriptedUserInterface ui;
};

// The base goes into both ULTIMA_ENTRADA and BASE_CALCULO to match the fixture's ultimaEntrada
// selector. Fields in more come after, so a field given again, like CALCULADO in the recalculation
// test, ends with the later value.
RowValues selectedRow(double base, double adjusted, std::initializer_list<testing::FieldValue> more = {}) {
  RowValues row{{fields::SELECIONA, 1.0},
                {fields::ULTIMA_ENTRADA, base},
                {fields::BASE_CALCULO, base},
                {fields::AJUSTADO, adjusted},
                {fields::CALCULADO, adjusted}};
  row.insert(row.end(), more.begin(), more.end());
  return row;
}

TEST_F(MarginRules, AplicarMargemPutsTheMarginOnSelectedRowsAndKeepsAjustado) {
  // 100 with 25 gives CALCULADO 125 while AJUSTADO stays 130, so MARGEM_AJUSTADA is 30. The third
  // row gives 3.75, and 1 over 3 gives -66.6667.
  load({selectedRow(100, 130), {{fields::SELECIONA, 0.0}, {fields::ULTIMA_ENTRADA, 100.0}}, selectedRow(3, 1)});
  EXPECT_EQ(margins.btnAplicarMargemClick(*worksheet, everyRecord, selector, 25, ui), MarginOutcome::Done);
  EXPECT_TRUE(ui.shown.empty());
  EXPECT_TRUE(margins.Alteracao());
  EXPECT_EQ(value(1000, fields::MARGEM), 25);
  EXPECT_EQ(value(1000, fields::CALCULADO), 125);
  EXPECT_EQ(value(1000, fields::AJUSTADO), 130);
  EXPECT_EQ(value(1000, fields::MARGEM_AJUSTADA), 30);
  EXPECT_EQ(value(1002, fields::CALCULADO), 3.75);
  EXPECT_EQ(value(1002, fields::MARGEM_AJUSTADA), -66.6667);
  // The unselected row keeps its loaded margin.
  EXPECT_EQ(value(1001, fields::MARGEM), 20);
}

TEST_F(MarginRules, AplicarMargemAcceptsNegativeMargins) {
  load({selectedRow(80, 80)});
  // 80 less 25 % gives 60.
  margins.btnAplicarMargemClick(*worksheet, everyRecord, selector, -25, ui);
  EXPECT_EQ(value(1000, fields::CALCULADO), 60);
}

TEST_F(MarginRules, RefusalsComeInOrderAndWriteNothing) {
  struct Case {
    const char* name;
    bool anySelected;
    double margin;
    MarginOutcome expected;
    std::vector<std::string> messages;
  };
  // A margin of 0 is refused first, even with nothing selected. Only a non-zero margin reaches the
  // selection check.
  for (const Case& example :
       {Case{"margin 0 before the selection check", false, 0, MarginOutcome::MarginNotInformed, {"Margem não informada!"}},
        Case{"margin 0 with rows selected", true, 0, MarginOutcome::MarginNotInformed, {"Margem não informada!"}},
        Case{"no row selected", false, 10, MarginOutcome::NothingSelected,
             {"Para aplicar a Margem, é necessário selecionar os produtos!"}}}) {
    load({{{fields::SELECIONA, example.anySelected ? 1.0 : 0.0}}});
    ui.shown.clear();
    EXPECT_EQ(margins.btnAplicarMargemClick(*worksheet, everyRecord, selector, example.margin, ui), example.expected)
        << example.name;
    EXPECT_EQ(ui.texts(), example.messages) << example.name;
    // The first message of each refusal is a warning.
    EXPECT_EQ(ui.shown.front().icon, session::MessageIcon::Warning);
    EXPECT_EQ(value(1000, fields::MARGEM), 20) << example.name;
    EXPECT_FALSE(margins.Alteracao()) << example.name;
    everyRecord.clear();
  }
}

TEST_F(MarginRules, ButtonsOnAnEmptyWorksheetDoNothingAndSayNothing) {
  load({});
  EXPECT_EQ(margins.btnAplicarMargemClick(*worksheet, everyRecord, selector, 0, ui), MarginOutcome::WorksheetEmpty);
  EXPECT_EQ(margins.btnRecalcularMargemClick(*worksheet, everyRecord, ui), MarginOutcome::WorksheetEmpty);
  // A table that was never opened also counts as empty.
  dataaccess::MemTable neverLoaded;
  EXPECT_EQ(margins.btnRecalcularMargemClick(neverLoaded, everyRecord, ui), MarginOutcome::WorksheetEmpty);
  EXPECT_TRUE(ui.shown.empty());
}

TEST_F(MarginRules, RecalcularAjustadoCopiesCalculadoOntoSelectedRows) {
  // CALCULADO is copied unrounded, while MARGEM_AJUSTADA, 112.34567 over 100, is rounded to
  // 12.3457. The unselected third row keeps AJUSTADO 12.
  load({selectedRow(100, 130, {{fields::MARGEM, 12.34567}, {fields::CALCULADO, 112.34567}}),
        selectedRow(0, 50, {{fields::CALCULADO, 7.0}}),
        {{fields::SELECIONA, 0.0}}});
  EXPECT_EQ(margins.btnRecalcularMargemClick(*worksheet, everyRecord, ui), MarginOutcome::Done);
  EXPECT_EQ(value(1000, fields::AJUSTADO), 112.34567);
  EXPECT_EQ(value(1000, fields::MARGEM_AJUSTADA), 12.3457);
  // A loaded base of 0 never divides.
  EXPECT_EQ(value(1001, fields::AJUSTADO), 7);
  EXPECT_EQ(value(1001, fields::MARGEM_AJUSTADA), 0);
  EXPECT_EQ(value(1002, fields::AJUSTADO), 12);
  EXPECT_TRUE(margins.Alteracao());
}

TEST_F(MarginRules, RecalcularAjustadoWithoutSelectionWarns) {
  load({{{fields::SELECIONA, 0.0}}});
  EXPECT_EQ(margins.btnRecalcularMargemClick(*worksheet, everyRecord, ui), MarginOutcome::NothingSelected);
  EXPECT_EQ(ui.texts(), std::vector<std::string>{"Para Recalcular Ajustado, é necessário selecionar os produtos!"});
}

TEST_F(MarginRules, RowsHiddenByTheFilterAreNeverChanged) {
  load({selectedRow(100, 100), selectedRow(100, 100)});
  // Only record index 1 is visible, so key 1000 keeps its values. Key 1001 gets 150 from base 100
  // at 50 %, and the recalculation then copies that into AJUSTADO.
  margins.btnAplicarMargemClick(*worksheet, std::vector<int>{1}, selector, 50, ui);
  margins.btnRecalcularMargemClick(*worksheet, std::vector<int>{1}, ui);
  EXPECT_EQ(value(1000, fields::MARGEM), 20);
  EXPECT_EQ(value(1000, fields::AJUSTADO), 100);
  EXPECT_EQ(value(1001, fields::AJUSTADO), 150);
}

TEST_F(MarginRules, ASelectorChangedAfterLoadingTakesTheNewBaseButDividesByTheLoadedOne) {
  load({selectedRow(100, 110, {{fields::ULTIMA_COMPRA, 200.0}})});
  selector = ultimaCompra;
  // The base is now ULTIMA_COMPRA 200, so CALCULADO is 220. MARGEM_AJUSTADA still divides by the
  // BASE_CALCULO of 100 loaded with the row.
  margins.btnAplicarMargemClick(*worksheet, everyRecord, selector, 10, ui);
  EXPECT_EQ(value(1000, fields::CALCULADO), 220);
  EXPECT_EQ(value(1000, fields::MARGEM_AJUSTADA), 10);  // 110 over the loaded 100
}

TEST_F(MarginRules, RecalcularAfterASelectorChangeKeepsTheFormerCalculatedPrice) {
  // The post after the copy recalculates CALCULADO from the new base while
  // AJUSTADO keeps the value copied before it.
  load({selectedRow(100, 100, {{fields::MARGEM, 10.0}, {fields::CALCULADO, 110.0},
                               {fields::VALOR_REFERENCIA, dataaccess::Decimal::fromInteger(300)}})});
  // With Alteracao set, each post recalculates from the selector; here that is VALOR_REFERENCIA
  // 300 with margin 10.
  margins.setAlteracao(true);
  selector = referencia;
  margins.btnRecalcularMargemClick(*worksheet, everyRecord, ui);
  EXPECT_EQ(value(1000, fields::AJUSTADO), 110);
  EXPECT_EQ(value(1000, fields::CALCULADO), 330);
  EXPECT_EQ(value(1000, fields::MARGEM_AJUSTADA), 10);
}

TEST_F(MarginRules, PostingRecalculatesOnlyOnceSomethingChanged) {
  load({{{fields::MARGEM, 50.0}, {fields::CALCULADO, 12.0}, {fields::AJUSTADO, 13.0}}});
  // Ticking the box before any change: posted as it is.
  MarcarRegistros(*worksheet, everyRecord, 1);
  EXPECT_EQ(value(1000, fields::CALCULADO), 12);
  // The AJUSTADO edit event records a change, so the next post recalculates.
  margins.viewPlanilhaAJUSTADOPropertiesEditValueChanged();
  EXPECT_TRUE(margins.Alteracao());
  MarcarRegistros(*worksheet, everyRecord, 0);
  EXPECT_EQ(value(1000, fields::CALCULADO), 15);           // 10 + 50 %
  EXPECT_EQ(value(1000, fields::AJUSTADO), 13);            // kept
  EXPECT_EQ(value(1000, fields::MARGEM_AJUSTADA), 30);     // 13 over 10
}

TEST_F(MarginRules, LeavingTheMarginColumnWhileEditingRecalculatesWithAjustado) {
  struct Case {
    const char* name;
    const char* previous;
    const char* current;
    bool editing;
    double expectedCalculado;
    double expectedAjustado;
  };
  for (const Case& example :
       {Case{"margin left for another column", "viewPlanilhaMARGEM", "viewPlanilhaCALCULADO", true, 14, 14},
        Case{"another column left", "viewPlanilhaAJUSTADO", "viewPlanilhaMARGEM", true, 12, 12},
        Case{"margin left without an edit", "viewPlanilhaMARGEM", "viewPlanilhaAJUSTADO", false, 12, 12}}) {
    // Each case loads one default row, so margin 40 over base 10 gives 14, against the untouched
    // 12.
    load({{}});
    worksheet->first();
    if (example.editing) {
      worksheet->edit();
      worksheet->fieldByName(fields::MARGEM).setAsFloat(40);
    }
    // Only leaving the MARGEM column with the row in edit recalculates and copies into AJUSTADO.
    // In the other cases checkBrowseMode posts the row unchanged.
    margins.viewPlanilhaFocusedItemChanged(*worksheet, example.previous, example.current, selector);
    worksheet->checkBrowseMode();
    EXPECT_EQ(value(1000, fields::CALCULADO), example.expectedCalculado) << example.name;
    EXPECT_EQ(value(1000, fields::AJUSTADO), example.expectedAjustado) << example.name;
    everyRecord.clear();
    // Clears the change flag so that each case starts like the first.
    margins.setAlteracao(false);
  }
}

TEST_F(MarginRules, AMarginTypedAndLeftForAnotherRowOnlyRecalculatesCalculado) {
  load({{}, {}});
  // The margin edit event records a change before the row is edited.
  margins.viewPlanilhaMARGEMPropertiesEditValueChanged();
  worksheet->first();
  worksheet->edit();
  worksheet->fieldByName(fields::MARGEM).setAsFloat(40);
  // Base 10 with margin 40 gives CALCULADO 14. AJUSTADO keeps 12, so MARGEM_AJUSTADA is 12 over
  // 10, which is 20.
  worksheet->next();  // posts the row
  EXPECT_EQ(value(1000, fields::CALCULADO), 14);
  EXPECT_EQ(value(1000, fields::AJUSTADO), 12);
  EXPECT_EQ(value(1000, fields::MARGEM_AJUSTADA), 20);
}

TEST_F(MarginRules, AnErrorInTheWalkKeepsEarlierRowsAndRestoresTheRecord) {
  load({selectedRow(10, 10), selectedRow(10, 10), selectedRow(10, 10)});
  // Replaces the margin wiring with a handler that fails only on key 1001.
  worksheet->setBeforePost([](dataaccess::DataSet& table) {
    if (table.fieldByName(fields::SEQUENCIAL_ITEM_PRECO).asFloat() == 1001) {
      throw std::runtime_error("falha ao gravar");
    }
  });
  // The walk starts from record 3, which it must restore after the error.
  worksheet->setRecNo(3);
  EXPECT_THROW(margins.btnAplicarMargemClick(*worksheet, everyRecord, selector, 30, ui), std::runtime_error);
  // The first row was posted with 30 before the failure. The failed row and the one after it keep
  // 20.
  EXPECT_EQ(column(*worksheet, fields::MARGEM), (std::vector<double>{30, 20, 20}));
  EXPECT_EQ(worksheet->recNo(), 3);
  EXPECT_EQ(worksheet->state(), dataaccess::DataSetState::Browse);
  EXPECT_FALSE(worksheet->controlsDisabled());
}

TEST_F(MarginRules, CalculaLinhaTakesNullsAsZeroAndSetsAlteracao) {
  load({{{fields::ULTIMA_ENTRADA, dataaccess::Null{}}, {fields::BASE_CALCULO, dataaccess::Null{}},
         {fields::MARGEM, dataaccess::Null{}}}});
  worksheet->first();
  worksheet->edit();
  // Nulls in the base and the margin count as 0. With true as the last argument, AJUSTADO also
  // comes out 0 rather than the loaded 12.
  margins.CalculaLinha(*worksheet, selector, true);
  worksheet->post();
  EXPECT_TRUE(margins.Alteracao());
  EXPECT_EQ(value(1000, fields::CALCULADO), 0);
  EXPECT_EQ(value(1000, fields::AJUSTADO), 0);
  EXPECT_EQ(value(1000, fields::MARGEM_AJUSTADA), 0);
}

}  // namespace
}  // namespace pricing
