// The statements of the dependent-table pass besides its product list: the
// list of tables based on a table, the company's switches and flags, the
// item's current flags, and the writes of one listed product (adjustment
// record and line, item insert, update and deletion). Writing statements are
// blocks that end with their own COMMIT, except the deletion, which the
// connection commits on its own.
#pragma once

#include <array>
#include <string_view>

namespace pricing {

inline constexpr std::array<std::string_view, 3> kTabelasFilhasLines = {
    "SELECT SEQUENCIAL_TABELA_PRECO FROM ZEPRA_VEN.TABELA_PRECO T ",
    " WHERE T.SEQUENCIAL_TABELA_BASE = :SEQUENCIAL_TABELA_BASE",
    " ORDER BY SEQUENCIAL_TABELA_PRECO ",
};

inline constexpr std::array<std::string_view, 3> kChavesEmpresaLines = {
    "SELECT P.INSERE_PRODUTO_BASE, P.EXCLUI_PRODUTO_BASE",
    "FROM ZEPRA_VEN.PARAMETROS P",
    "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA",
};

inline constexpr std::array<std::string_view, 7> kParametrosLines = {
    "select P.PERMITE_DESCONTO,",
    "P.VENDA_LIBERADA,",
    "P.PERMITE_ALTERAR_PRECO_VENDA,",
    "P.SOBCONSULTA,",
    "P.FORMA_APURACAO_VOLUME_VENDIDO",
    "from ZEPRA_VEN.PARAMETROS P",
    "where P.CODIGO_EMPRESA = :codigo_empresa",
};

inline constexpr std::array<std::string_view, 8> kCamposLines = {
    "select P.PERMITE_DESCONTO,",
    "P.VENDA_LIBERADA,",
    "P.PERMITE_ALTERAR_PRECO,",
    "P.SOB_CONSULTA,",
    "P.FORMA_APURACAO,",
    "P.FATOR_APURACAO",
    "from ZEPRA_VEN.ITEM_PRECO P",
    "where P.SEQUENCIAL_ITEM_PRECO = :SEQUENCIAL_ITEM_PRECO",
};

// The current flags of every item of a dependent table, read once for the
// table instead of Q_Campos per updated product: the pass's own updates never
// change what a later product's update takes from them (a null reads as 0,
// and an update only turns a null into that 0 or a listed value it takes
// anyway), so one read serves the whole table.
inline constexpr std::array<std::string_view, 9> kCamposTabelaLines = {
    "select P.SEQUENCIAL_ITEM_PRECO,",
    "P.PERMITE_DESCONTO,",
    "P.VENDA_LIBERADA,",
    "P.PERMITE_ALTERAR_PRECO,",
    "P.SOB_CONSULTA,",
    "P.FORMA_APURACAO,",
    "P.FATOR_APURACAO",
    "from ZEPRA_VEN.ITEM_PRECO P",
    "where P.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO",
};

inline constexpr std::array<std::string_view, 6> kInsertAjusteLines = {
    "BEGIN",
    "INSERT /*PRG#7679*/ INTO ZEPRA_VEN.AJUSTE_PRECO",
    "(ID_AJUSTE_PRECO, ID_TABELA_PRECO, DATA_PROCESSAMENTO, USUARIO_PROCESSAMENTO, SITUACAO)",
    "VALUES (:ID_AJUSTE_PRECO, :SEQUENCIAL_TABELA_PRECO, SYSDATE, TRIM(USER), 0);",
    "COMMIT;",
    "END;",
};

inline constexpr std::array<std::string_view, 8> kInsertItemAjusteLines = {
    "BEGIN",
    "INSERT /*PRG#7679*/ INTO ZEPRA_VEN.AJUSTE_PRECO_ITEM",
    "(ID_AJUSTE_PRECO_ITEM, ID_AJUSTE_PRECO, SEQUENCIAL_PRODUTO, PRECO_ANTERIOR, PRECO_BASE, PRECO_CALCULADO,",
    " SITUACAO)",
    "VALUES (ZEPRA_VEN.SQ_AJUSTE_PRECO_ITEM.NEXTVAL, :ID_AJUSTE_PRECO, :SEQUENCIAL_PRODUTO, :PRECO_ANTERIOR,",
    " :PRECO_BASE, round(:PRECO_CALCULADO,4), :SITUACAO);",
    "COMMIT;",
    "END;",
};

inline constexpr std::array<std::string_view, 11> kInsertPrecoLines = {
    "BEGIN",
    "INSERT INTO /*PRG#7679*/  ZEPRA_VEN.ITEM_PRECO",
    "(SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_PRODUTO, SEQUENCIAL_TABELA_PRECO, PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO,",
    " PERMITE_DESCONTO, CALCULO_AUTOMATICO, COMISSAO, DESCONTO, ALTERADO, VENDA_LIBERADA, PERMITE_ALTERAR_PRECO,",
    " ALTERADO2, PRECO_CUSTO, VENCIMENTO_CUSTO, PERCENTUAL_MARGEM, SOB_CONSULTA, FORMA_APURACAO, FATOR_APURACAO)",
    "VALUES (ZEPRA_VEN.SQ_ITEM_PRECO.NEXTVAL, :SEQUENCIAL_PRODUTO, :SEQUENCIAL_TABELA_PRECO, :PRECO,",
    " :SEQUENCIAL_CONDICAO_PAGAMENTO, :PERMITE_DESCONTO, :CALCULO_AUTOMATICO, :COMISSAO, :DESCONTO, :ALTERADO,",
    " :VENDA_LIBERADA, :PERMITE_ALTERAR_PRECO, :ALTERADO2, :PRECO_CUSTO, :VENCIMENTO_CUSTO, :PERCENTUAL_MARGEM,",
    " :SOB_CONSULTA, :FORMA_APURACAO, :FATOR_APURACAO);",
    "COMMIT;",
    "END;",
};

inline constexpr std::array<std::string_view, 12> kUpdatePrecoLines = {
    "BEGIN",
    "UPDATE /*PRG#7679*/ zepra_ven.item_preco",
    "SET PRECO = round(:PRECO,4),",
    "PERMITE_DESCONTO =:PERMITE_DESCONTO,",
    "VENDA_LIBERADA = CASE WHEN VENDA_LIBERADA IS NULL THEN :VENDA_LIBERADA ELSE VENDA_LIBERADA END,",
    "PERMITE_ALTERAR_PRECO =:PERMITE_ALTERAR_PRECO,",
    "SOB_CONSULTA = CASE WHEN SOB_CONSULTA IS NULL THEN :SOB_CONSULTA ELSE SOB_CONSULTA END,",
    "FORMA_APURACAO = DECODE(NVL(:FORMA_APURACAO_VOLUME_VENDIDO,0),0,:FORMA_APURACAO,FORMA_APURACAO),",
    "FATOR_APURACAO = DECODE(NVL(:FORMA_APURACAO_VOLUME_VENDIDO,0),0,:FATOR_APURACAO,FATOR_APURACAO)",
    "WHERE sequencial_item_preco = :sequencial_item_preco;",
    "COMMIT;",
    "END;",
};

inline constexpr std::array<std::string_view, 4> kExcluiItemPrecoLines = {
    "DELETE FROM ZEPRA_VEN.ITEM_PRECO",
    "WHERE SEQUENCIAL_ITEM_PRECO = :SEQUENCIAL_ITEM_PRECO",
    "AND SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO",
    "AND SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO",
};

}  // namespace pricing
