#include <string>

#include "cli/comandos.h"
#include "cli/informe.h"
#include "methods/catalogo.h"

namespace korvis::cli {

// NAME, tab, menu text, in menu order.
int CmdMethods() {
  for (const Metodo& m : Catalogo()) LineaSalida(std::string(m.nombre) + '\t' + std::string(m.menu));
  return 0;
}

}  // namespace korvis::cli
