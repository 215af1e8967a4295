// The statement of the band "Última Atualização": every history row that an
// application of the reference table wrote, with what it recorded. Which of
// an item's rows is the latest is decided by the reader, so that the rule
// lives in one place and the statement stays a plain join on the keys.
#pragma once

#include <array>
#include <string_view>

namespace pricing {

inline constexpr std::array<std::string_view, 11> kUltimaAtualizacaoLines = {
    "select p.sequencial_item_preco,",
    "       h.id_historico_precificacao,",
    "       p.hist_precificacao_prod,",
    "       h.data,",
    "       p.base_calculo,",
    "       p.tipo_base,",
    "       p.preco_ajustado",
    "  from zepra_ven.hist_precificacao_prod p,",
    "       zepra_ven.historico_precificacao h",
    " where h.id_historico_precificacao = p.id_historico_precificacao",
    "   and h.sequencial_tabela_preco = :sequencial_tabela_preco",
};

}  // namespace pricing
