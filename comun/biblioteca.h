#pragma once

// Shared libraries opened the first time they are needed rather than at
// start-up. Each library the dynamic loader maps, relocates and initialises
// before main() is paid by every run of a short command, used or not: the
// format libraries (libtiff with its codecs is nine of them) cost about
// half a millisecond there.

#include <dlfcn.h>

namespace korvis {

// The library of this soname, opened with its functions bound now and kept
// private to its callers; null when it cannot be opened. The dynamic
// loader's usual search applies (the same as for a library linked in).
inline void* AbrirBiblioteca(const char* soname) { return dlopen(soname, RTLD_NOW | RTLD_LOCAL); }

// Points `funcion` at the library's function of that name; false when the
// library has none.
template <class F>
bool Enlazar(void* biblioteca, const char* nombre, F& funcion) {
  funcion = reinterpret_cast<F>(dlsym(biblioteca, nombre));
  return funcion != nullptr;
}

}  // namespace korvis

// Declares `struct Tipo`, one pointer for each function named by LISTA (a
// list macro: LISTA(F) expands to F(name) for every function, each declared
// by the library's header), and `const Tipo* Cargar##Tipo()`, which opens
// the library of `soname` the first time it is called and binds them all;
// null when the library cannot be opened or lacks one of them.
#define KORVIS_PUNTERO_A_FUNCION(nombre) decltype(&::nombre) nombre = nullptr;
#define KORVIS_ENLAZAR_FUNCION(nombre) completa = ::korvis::Enlazar(biblioteca, #nombre, f.nombre) && completa;
#define KORVIS_BIBLIOTECA_DIFERIDA(Tipo, LISTA, soname)      \
  struct Tipo {                                              \
    LISTA(KORVIS_PUNTERO_A_FUNCION)                          \
  };                                                         \
  const Tipo* Cargar##Tipo() {                               \
    static const Tipo* const cargada = []() -> const Tipo* { \
      void* biblioteca = ::korvis::AbrirBiblioteca(soname);  \
      if (!biblioteca) return nullptr;                       \
      static Tipo f;                                         \
      bool completa = true;                                  \
      LISTA(KORVIS_ENLAZAR_FUNCION)                          \
      return completa ? &f : nullptr;                        \
    }();                                                     \
    return cargada;                                          \
  }
