// `apply --dry-run`: the cascade preview as rows, all with the same columns
// so that CSV works too. LINHA tells what a row is:
//   abaixo_da_base  a new reference price below its basis or not above zero
//                   (listed first): CODIGO_PRODUTO, PRECO_NOVO, PRECO_BASE;
//   tabela          a dependent table: the counts of updates, inserts,
//                   deletions and adjustment lines by situation, the products
//                   not reached, the failure that stopped it (MENSAGEM), its
//                   level below the reference table (NIVEL, 1 for its direct
//                   dependents), the table it is priced from
//                   (SEQUENCIAL_TABELA_BASE) and CICLO 1 when it leads back
//                   to itself through its bases (--cascade all);
//   produto         each product the pass reaches in that table: the action,
//                   the prices, the line's situation, the relative change in
//                   percent (VARIACAO, as the screen shows it) and its rank
//                   among the largest (POSICAO_VARIACAO), and its table's NIVEL.
// Codes (CODIGO_PRODUTO, NUMERO_TABELA) are numbers, as in load and history.
#pragma once

#include "pricing/cascade_preview.h"
#include "row_output.h"

namespace precificacao {

void writeCascadePreview(RowOutput& output, const pricing::CascadePreview& preview);

}  // namespace precificacao
