// Preloaded into korvis-cli to stand for a system where libtiff and libspng
// are not installed: opening either fails as dlopen fails for a missing
// library; every other library opens as usual.
#include <dlfcn.h>

#include <cstring>

extern "C" void* dlopen(const char* nombre, int modo) {
  static auto* abrir = reinterpret_cast<void* (*)(const char*, int)>(dlsym(RTLD_NEXT, "dlopen"));
  if (nombre && (std::strstr(nombre, "libtiff") || std::strstr(nombre, "libspng"))) return nullptr;
  return abrir(nombre, modo);
}
