// The preview dialog over a preview made by hand: prices below their basis
// come first, each table says what stops it, and the export follows the
// order the user sorted the table into by clicking its header.
#include "pricing/cascade_preview_dialog.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "dataaccess/format_settings.h"
#include "session/scripted_user_interface.h"
#include "support/test_application.h"

namespace pricing {
namespace {

PreviewProduct updated(const char* codigo, double before, double after) {
  PreviewProduct product;
  product.codigoProduto = codigo;
  product.sequencialItemPreco = 1;
  product.precoAnterior = before;
  product.precoCalculado = after;
  product.precoNovo = after;
  product.action = PreviewAction::Update;
  product.situacao = 0;
  return product;
}

CascadePreview handMade() {
  CascadePreview preview;
  preview.belowBasis.push_back({830002, 4, 10, "880002"});
  DependentTablePreview& table = preview.tables.emplace_back();
  table.numeroTabela = "801";
  table.updates = 3;
  table.linesBySituation = {3, 0, 0};
  table.products = {updated("880001", 20, 22), updated("880002", 20, 8), updated("880003", 20, 26)};
  table.failure = PreviewFailure{"880004", "#DIV/0!"};
  table.skipped = 5;
  return preview;
}

class CascadePreviewDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::testApplication(); }
  dataaccess::ScopedFormatSettings brazilian{{',', '.', "dd/mm/yyyy"}};
  session::ScopedScriptedUserInterface ui;
};

TEST_F(CascadePreviewDialogTest, PricesBelowBasisComeFirstAndTablesSayWhatStopsThem) {
  CascadePreviewDialog dialog(handMade());
  ASSERT_EQ(dialog.tabs()->count(), 2);
  EXPECT_EQ(dialog.tabs()->tabText(0), QString::fromUtf8("Abaixo da Base (1)"));
  EXPECT_EQ(dialog.tabs()->tabText(1), QString::fromUtf8("Tabela 801"));
  const QString summary = dialog.tabs()->widget(1)->findChild<QLabel*>("lblResumo")->text();
  EXPECT_TRUE(summary.contains(QString::fromUtf8("Falha no produto 880004: #DIV/0! (5 produtos não processados)")))
      << summary.toStdString();
  EXPECT_EQ(dialog.table(1)->model()->index(1, 5).data().toString(), QStringLiteral("8,0000"));
}

TEST_F(CascadePreviewDialogTest, ExportFollowsTheOrderSortedByAHeaderClick) {
  CascadePreviewDialog dialog(handMade());
  dialog.resize(900, 500);
  dialog.show();
  dialog.tabs()->setCurrentIndex(1);
  const auto codes = [&] {
    std::vector<std::string> result;
    for (const session::ExportRow& row : dialog.currentExportModel().rows) {
      result.push_back(std::get<std::string>(row.values[0]));
    }
    return result;
  };
  EXPECT_EQ(codes(), (std::vector<std::string>{"880001", "880002", "880003"}));

  QHeaderView* header = dialog.table(1)->horizontalHeader();
  const int change = 6;  // Variação %
  const QPoint point(header->sectionViewportPosition(change) + 5, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, point);
  EXPECT_EQ(codes(), (std::vector<std::string>{"880002", "880001", "880003"}));
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, point);
  EXPECT_EQ(codes(), (std::vector<std::string>{"880003", "880001", "880002"}));
}

}  // namespace
}  // namespace pricing
