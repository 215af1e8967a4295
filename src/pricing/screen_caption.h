// The pricing screen's caption: its window title, and the title of the
// messages the screen and the module show on its behalf.
#pragma once

namespace pricing {

inline constexpr const char* kTituloPrecificacao = "Precificação Produtos";

}  // namespace pricing
