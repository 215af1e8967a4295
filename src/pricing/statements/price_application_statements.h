// The blocks of applying prices: the history header, one block per applied
// product (the reference item's price and its history row, committed
// together) and the flag that dependent tables were re-priced.
#pragma once

#include <array>
#include <string_view>

namespace pricing {

inline constexpr std::array<std::string_view, 6> kInsertHistoricoLines = {
    "BEGIN",
    " INSERT INTO ZEPRA_VEN.HISTORICO_PRECIFICACAO",
    " (ID_HISTORICO_PRECIFICACAO, SEQUENCIAL_TABELA_PRECO, USUARIO, DATA, ATUALIZOU_TABELA_FILHA)",
    " VALUES (:ID_HISTORICO_PRECIFICACAO, :SEQUENCIAL_TABELA_PRECO, USER, SYSDATE, :ATUALIZOU_FILHA);",
    " COMMIT;",
    "END;",
};

inline constexpr std::array<std::string_view, 11> kAplicaPrecoProdutoLines = {
    "BEGIN",
    " UPDATE /*PRG#7679*/ zepra_ven.item_preco",
    " SET  PRECO = round(:PRECO,4)",
    " WHERE SEQUENCIAL_ITEM_PRECO = :SEQUENCIAL_ITEM_PRECO;",
    " INSERT INTO ZEPRA_VEN.HIST_PRECIFICACAO_PROD",
    " (HIST_PRECIFICACAO_PROD, ID_HISTORICO_PRECIFICACAO, SEQUENCIAL_ITEM_PRECO, PRECO_ANTERIOR, TIPO_BASE,",
    "  BASE_CALCULO, MARGEM, PRECO_CALCULADO, PRECO_AJUSTADO)",
    " VALUES (:HIST_PRECIFICACAO_PROD, :ID_HISTORICO_PRECIFICACAO, :SEQUENCIAL_ITEM_PRECO, :PRECO_ANTERIOR,",
    "  :TIPO_BASE, :BASE_CALCULO, :MARGEM, :PRECO_CALCULADO, :PRECO_AJUSTADO);",
    " COMMIT;",
    "END;",
};

inline constexpr std::array<std::string_view, 6> kAtualizouFilhaLines = {
    "BEGIN",
    " UPDATE ZEPRA_VEN.HISTORICO_PRECIFICACAO",
    " SET ATUALIZOU_TABELA_FILHA = 1",
    " WHERE ID_HISTORICO_PRECIFICACAO = :ID_HISTORICO_PRECIFICACAO;",
    " COMMIT;",
    "END;",
};

}  // namespace pricing
