// The reads of the cascade preview besides the pass's own product list: the
// dependent tables with their numbers, the reference table's items, and the
// new-product branch of the product list for base items whose stored price
// is not above zero (derived from the list's own lines, so the two never
// drift apart).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace pricing {

// The same tables as the pass lists, with what the analyst should know
// before they are re-priced (cancelled, of another company than the
// reference table, not marked to follow their base) and the table's columns
// of the product list, for products that only the pass brings into its base.
inline constexpr std::array<std::string_view, 9> kPreviewTabelasFilhasLines = {
    "SELECT T.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA, T.CANCELADO, T.ATUALIZA_CONFORME_TABELA_BASE,",
    "       T.CODIGO_EMPRESA, B.CODIGO_EMPRESA CODIGO_EMPRESA_BASE, T.TIPO_PRECO, T.PERCENTUAL_COMISSAO,",
    "       T.PERCENTUAL_MARGEM, T.PERCENTUAL_INVESTIMENTOS, T.PERCENTUAL_TAXA_CONTRATUAL,",
    "       T.PERCENTUAL_PRAZO_PAGAMENTO, T.PERCENTUAL_IMPOSTOS, T.FRETE_KG, T.FRETE_TONELADA, T.QUANTIDADE_KM,",
    "       T.FORMULA",
    "  FROM ZEPRA_VEN.TABELA_PRECO T, ZEPRA_VEN.TABELA_PRECO B",
    " WHERE T.SEQUENCIAL_TABELA_BASE = :SEQUENCIAL_TABELA_BASE",
    "   AND B.SEQUENCIAL_TABELA_PRECO(+) = T.SEQUENCIAL_TABELA_BASE",
    " ORDER BY T.SEQUENCIAL_TABELA_PRECO",
};

inline constexpr std::array<std::string_view, 3> kPreviewItensReferenciaLines = {
    "SELECT I.SEQUENCIAL_ITEM_PRECO, I.SEQUENCIAL_PRODUTO, I.PRECO",
    "  FROM ZEPRA_VEN.ITEM_PRECO I",
    " WHERE I.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO",
};

// The list's third branch (the base table's priced products the dependent
// table lacks) with its price condition turned round: the base items that
// the list leaves out today and a new positive price would bring in.
// Throws std::logic_error when the list's lines no longer have that shape.
std::vector<std::string> unpricedNewProductLines();

}  // namespace pricing
