#include "image/metodo.h"

namespace korvis {

uint8_t UmbralDe(const DocumentoImagen& fuente, const Metodo& metodo, double porcentaje) {
  const FilasEmpaquetadas filas = fuente.Empaquetadas();
  return metodo.funcion(filas.Datos(), filas.Alto(), filas.Ancho(), porcentaje);
}

ResultadoMetodo AplicarMetodo(const DocumentoImagen& fuente, const Metodo& metodo,
                              double porcentaje) {
  ResultadoMetodo r;
  r.umbral = UmbralDe(fuente, metodo, porcentaje);
  r.copia = fuente.CopiaBinarizada(r.umbral);
  return r;
}

}  // namespace korvis
