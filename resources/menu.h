// Menu 1, the main frame's menu bar.
#pragma once

#include <span>

#include "platform/menu_tabla.h"

namespace korvis {

std::span<const EntradaMenu> Menu1();

// Registers the resource file (icons) linked in from this static library.
void IniciaRecursos();

}  // namespace korvis
