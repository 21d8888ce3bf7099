// A private folder for the files a fuzz target writes and reads back: in
// /dev/shm (memory) when it exists, else in $TMPDIR or /tmp; one per process,
// so parallel workers never share a file. Removed when the process exits.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace korvis::fuzz {

inline const std::string& CarpetaTemporal() {
  // Held by a pointer that is never freed, so the exit handler that removes
  // the folder still finds the name after static objects are destroyed.
  static const std::string* carpeta = [] {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path base = "/dev/shm";
    if (!fs::is_directory(base, ec)) {
      const char* t = std::getenv("TMPDIR");
      base = t && *t ? t : "/tmp";
    }
    fs::path c = base / ("korvis-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(c, ec);
    if (ec) {
      std::fprintf(stderr, "cannot create %s: %s\n", c.c_str(), ec.message().c_str());
      std::abort();
    }
    auto* nombre = new std::string(c.string() + "/");
    std::atexit([] {
      std::error_code e;
      std::filesystem::remove_all(*carpeta, e);
    });
    return nombre;
  }();
  return *carpeta;
}

// Replaces the file `ruta` with these bytes; aborts when it cannot (a broken
// harness must not look like a refused input).
inline void EscribirArchivo(const std::string& ruta, const uint8_t* datos, size_t n) {
  std::FILE* f = std::fopen(ruta.c_str(), "wb");
  if (!f || (n && std::fwrite(datos, 1, n, f) != n) || std::fclose(f) != 0) {
    std::fprintf(stderr, "cannot write %s\n", ruta.c_str());
    std::abort();
  }
}

// The whole content of `ruta`; aborts when it cannot be read.
inline std::string LeerArchivo(const std::string& ruta) {
  std::FILE* f = std::fopen(ruta.c_str(), "rb");
  if (!f) {
    std::fprintf(stderr, "cannot read %s\n", ruta.c_str());
    std::abort();
  }
  std::string s;
  char buf[65536];
  size_t k;
  while ((k = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, k);
  std::fclose(f);
  return s;
}

// Stops the run with a message: an invariant of the code under test failed.
[[noreturn]] inline void Falla(const char* que) {
  std::fprintf(stderr, "invariant broken: %s\n", que);
  std::abort();
}

}  // namespace korvis::fuzz
