// The statements of the history tab: the applications of a period with
// their reference table, their product rows, the restore block of an undo
// and the count of an application's items re-priced since it.
#pragma once

#include <array>
#include <string_view>

namespace pricing {

// Applications of the period with their table's description and number. Dates are compared after
// trunc, so every time of day on :datafim counts. The inner join leaves out an application whose
// table row is gone. "seleciona" starts at 0 on each row. The decode shows 'Não' only for 0; any
// other value, null included, shows 'Sim'.
inline constexpr std::array<std::string_view, 14> kHistoricoLines = {
    "select 0 seleciona,",
    "       p.id_historico_precificacao,",
    "       p.usuario,",
    "       p.data,",
    "       p.atualizou_tabela_filha,",
    "       p.sequencial_tabela_preco,",
    "       decode(p.atualizou_tabela_filha,0, 'Não', 'Sim') atualizou_tabela_filha_str,",
    "       t.descricao tabela_preco_descricao,",
    "       t.numero_Tabela",
    "  from zepra_ven.historico_precificacao p,",
    "       zepra_Ven.tabela_Preco t",
    " where t.sequencial_tabela_preco = p.sequencial_tabela_preco",
    "   and trunc(p.data) between :dataini and :datafim",
    " order by p.id_historico_precificacao",
};

// Product rows of every application in the period, not of one: the header's date is the filter, so
// rows are tied to their application by id_historico_precificacao. The inner joins to item and
// product drop a history row whose item or product no longer exists, so such a row is not shown
// here even though the undo still visits it.
inline constexpr std::array<std::string_view, 20> kHistoricoProdutoLines = {
    "select p.id_historico_precificacao,",
    "       p.hist_precificacao_prod,",
    "       p.preco_anterior,",
    "       p.tipo_base,",
    "       p.base_calculo,",
    "       p.margem,",
    "       p.preco_calculado,",
    "       p.preco_ajustado,",
    "       p.sequencial_item_preco,",
    "       pr.codigo_produto,",
    "       pr.descricao descricao_produto",
    "  from zepra_ven.hist_precificacao_prod p,",
    "       zepra_ven.item_preco i,",
    "       zepra_ven.produto pr,",
    "       zepra_ven.historico_precificacao h",
    " where pr.sequencial_produto = i.sequencial_produto",
    "   and i.sequencial_item_preco = p.sequencial_item_preco",
    "   and h.id_historico_precificacao = p.id_historico_precificacao",
    "   and trunc(h.data) between :dataini and :datafim",
    " order by p.hist_precificacao_prod",
};

// The undo takes the application's product rows in id order. For each it puts PRECO_ANTERIOR back
// into the item as stored, without rounding, and deletes that history row. It then deletes the
// header and commits once, so the whole undo is kept or lost together. The block does not itself
// test the condition of kRepreficadosLines: an item re-priced since is restored all the same.
inline constexpr std::array<std::string_view, 21> kDesfazAtualizacaoLines = {
    "BEGIN ",
    "  FOR REG IN (SELECT P.HIST_PRECIFICACAO_PROD,",
    "                     P.ID_HISTORICO_PRECIFICACAO,",
    "                     P.PRECO_ANTERIOR,",
    "                     P.SEQUENCIAL_ITEM_PRECO",
    "                FROM ZEPRA_VEN.HIST_PRECIFICACAO_PROD P",
    "               WHERE P.ID_HISTORICO_PRECIFICACAO = :ID_HISTORICO_PRECIFICACAO",
    "               ORDER BY P.HIST_PRECIFICACAO_PROD)",
    "  LOOP",
    "    UPDATE /*PRG#7679*/ zepra_ven.item_preco",
    "    SET  PRECO = REG.PRECO_ANTERIOR",
    "    WHERE SEQUENCIAL_ITEM_PRECO = REG.SEQUENCIAL_ITEM_PRECO;",
    "    DELETE FROM ZEPRA_VEN.HIST_PRECIFICACAO_PROD",
    "     WHERE HIST_PRECIFICACAO_PROD = REG.HIST_PRECIFICACAO_PROD",
    "       AND SEQUENCIAL_ITEM_PRECO = REG.SEQUENCIAL_ITEM_PRECO",
    "       AND ID_HISTORICO_PRECIFICACAO = REG.ID_HISTORICO_PRECIFICACAO;",
    "  END LOOP;",
    "  DELETE FROM ZEPRA_VEN.HISTORICO_PRECIFICACAO",
    "  WHERE ID_HISTORICO_PRECIFICACAO = :ID_HISTORICO_PRECIFICACAO;",
    "  COMMIT;",
    "END;",
};

// Items of an application whose price is no longer the one it wrote.
inline constexpr std::array<std::string_view, 5> kRepreficadosLines = {
    "SELECT P.SEQUENCIAL_ITEM_PRECO",
    "  FROM ZEPRA_VEN.HIST_PRECIFICACAO_PROD P, ZEPRA_VEN.ITEM_PRECO I",
    " WHERE P.ID_HISTORICO_PRECIFICACAO = :ID_HISTORICO_PRECIFICACAO",
    "   AND I.SEQUENCIAL_ITEM_PRECO = P.SEQUENCIAL_ITEM_PRECO",
    "   AND (I.PRECO IS NULL OR I.PRECO <> ROUND(P.PRECO_AJUSTADO, 4))",
};

}  // namespace pricing
