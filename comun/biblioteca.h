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
