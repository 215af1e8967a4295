// The warehouse and reference-table fields of the pricing screen: the
// widgets as ReferenceSelection sees them, the handlers that run its rules
// and F3 in either field opening its search.
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "forms/num_edit.h"
#include "pricing/pricing_screen.h"
#include "pricing/pricing_screen_guard.h"

namespace pricing {

void TF_PrecificacaoProdutos::btnAlmoxarifadoClick() {
  runGuarded([&] { m_selection->btnAlmoxarifadoClick(); });
}

void TF_PrecificacaoProdutos::edtAlmoxarifadoExit() {
  runGuarded([&] { m_selection->edtAlmoxarifadoExit(); });
}

void TF_PrecificacaoProdutos::btnPesquisaNumeroTabelaClick() {
  runGuarded([&] { m_selection->btnPesquisaNumeroTabelaClick(); });
}

void TF_PrecificacaoProdutos::edtNumeroTabelaExit() {
  runGuarded([&] { m_selection->edtNumeroTabelaExit(); });
}

bool TF_PrecificacaoProdutos::eventFilter(QObject* watched, QEvent* event) {
  // The base screen watches every key press of the application; F3 is
  // handled here and still passed on unchanged.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
    if (watched == edtAlmoxarifado) {
      btnAlmoxarifado->click();
    } else if (watched == edtNumeroTabela) {
      btnPesquisaNumeroTabela->click();
    }
  }
  return forms::TCF_EntryGridXE::eventFilter(watched, event);
}

std::string TF_PrecificacaoProdutos::almoxarifadoText() const { return edtAlmoxarifado->text().toStdString(); }

void TF_PrecificacaoProdutos::setAlmoxarifadoValue(double value) { edtAlmoxarifado->setValue(value); }

void TF_PrecificacaoProdutos::setAlmoxarifadoText(const std::string& text) {
  edtAlmoxarifado->setText(QString::fromStdString(text));
}

std::string TF_PrecificacaoProdutos::numeroTabelaText() const { return edtNumeroTabela->text().toStdString(); }

void TF_PrecificacaoProdutos::setNumeroTabelaText(const std::string& text) {
  edtNumeroTabela->setText(QString::fromStdString(text));
}

void TF_PrecificacaoProdutos::setDescAlmoxarifado(const std::string& caption) {
  lblDescAlmoxarifado->setText(QString::fromStdString(caption));
}

std::string TF_PrecificacaoProdutos::tabelaPrecoCaption() const { return lblTabelaPreco->text().toStdString(); }

void TF_PrecificacaoProdutos::setTabelaPreco(const std::string& caption) {
  lblTabelaPreco->setText(QString::fromStdString(caption));
}

void TF_PrecificacaoProdutos::focusAlmoxarifado() { edtAlmoxarifado->setFocus(); }

void TF_PrecificacaoProdutos::focusNumeroTabela() { edtNumeroTabela->setFocus(); }

}  // namespace pricing
