// Large saves whose pieces can be made in place go through a shared mapping
// of the temporary file once its blocks are reserved. The same bytes as the
// write road; the write road whenever the reservation is refused; a store
// that faults (the temporary cut short under it, on several threads at once)
// is a failed save that leaves no temporary and the old file as it was; and
// a SIGBUS that is not ours still does what it did before.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "comun/hilos.h"
#include "image/documento.h"
#include "image/escritura.h"
#include "tests/image/fixture_bmp.h"

namespace korvis {
namespace {

namespace fs = std::filesystem;

constexpr int kHilos = 4;
const std::vector<uint8_t> kViejo = {'v', 'i', 'e', 'j', 'o'};

// Pieces of uneven sizes (an empty one among them) just above the size at
// which the mapped road starts, every byte telling its place; the first four
// end where the first range of reserved blocks does (4 MiB).
struct Contenido {
  std::vector<uint8_t> bytes;
  std::vector<Pieza> piezas;
  Contenido() {
    const size_t tamanos[] = {54, 1024, 0, (4 << 20) - 1078, 4097, 5 << 20, 777, 200000};
    size_t total = 0;
    for (size_t t : tamanos) total += t;
    EXPECT_GE(total, kMinimoMapeado);
    bytes.resize(total);
    for (size_t i = 0; i < total; ++i) bytes[i] = uint8_t(i * 131 + (i >> 12));
    size_t desde = 0;
    for (size_t t : tamanos) {
      piezas.emplace_back(bytes.data() + desde, t);
      desde += t;
    }
  }
};

// Folders to save into: a temporary folder (on whatever file system /tmp
// is) and, where /dev/shm is a tmpfs, one there too. Only a folder in
// memory takes the mapped road.
class Carpetas {
 public:
  Carpetas() {
    rutas_.push_back(dir_.Ruta());
    if (!shm_.Ruta().empty()) rutas_.push_back(shm_.Ruta());
  }
  const std::vector<std::string>& Rutas() const { return rutas_; }

 private:
  prueba::Carpeta dir_;
  prueba::CarpetaEnMemoria shm_;
  std::vector<std::string> rutas_;
};

int Temporales(const std::string& carpeta) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(carpeta))
    if (e.path().filename().string().rfind(".korvis-", 0) == 0) ++n;
  return n;
}

std::string Temporal(const std::string& carpeta) {
  for (const auto& e : fs::directory_iterator(carpeta))
    if (e.path().filename().string().rfind(".korvis-", 0) == 0) return e.path().string();
  return {};
}

bool Reserva(const std::string& carpeta) {
  const std::string prueba = carpeta + "reserva";
  const int fd = open(prueba.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  const bool si = fd >= 0 && fallocate(fd, 0, 0, 4096) == 0;
  if (fd >= 0) close(fd);
  unlink(prueba.c_str());
  return si;
}

// Whether a save into `carpeta` takes the mapped road.
bool Mapeable(const std::string& carpeta) { return prueba::EnMemoria(carpeta) && Reserva(carpeta); }

// From here on, in this process, system call `nr` fails with `error` when
// its third argument (fallocate's offset) is at least `desde` (below 4 GiB),
// so that with `desde` > 0 a reservation fails part-way.
bool Negar(long nr, int error, uint32_t desde = 0) {
  const uint32_t tercero = offsetof(seccomp_data, args) + 2 * sizeof(uint64_t);  // its low half on x86-64
  sock_filter f[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 0, 5),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(nr), 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, tercero),
      BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, desde, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<uint32_t>(error) & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog programa{static_cast<unsigned short>(sizeof f / sizeof f[0]), f};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &programa) == 0;
}

// Runs `f` in a child process; its exit status, or 128 + the signal that
// ended it.
int EnHijo(const std::function<int()>& f) {
  const pid_t hijo = fork();
  if (hijo == 0) _exit(f());
  int estado = 0;
  if (hijo < 0 || waitpid(hijo, &estado, 0) != hijo) return -1;
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : WIFSIGNALED(estado) ? 128 + WTERMSIG(estado) : -1;
}

struct Cuentas {
  std::atomic<size_t> preparadas{0}, llenadas{0};
};

// A save of `c` to `ruta` offering both roads, counting which one ran.
bool Salvar(const std::string& ruta, const Contenido& c, Cuentas& n,
            const std::function<void(size_t)>& alLlenar = {}) {
  return EscribirArchivo(
      ruta, c.piezas, [&](size_t) -> size_t { return ++n.preparadas, 1; },
      [&](size_t k, uint8_t* d) {
        ++n.llenadas;
        if (alLlenar) alLlenar(k);
        std::memcpy(d, c.piezas[k].data(), c.piezas[k].size());
      });
}

TEST(Mapeado, LosMismosBytesQueEscribiendoYLaEscrituraSiNoSeReserva) {
  FijarHilos(kHilos);
  const Contenido c;
  const Carpetas carpetas;
  for (const std::string& carpeta : carpetas.Rutas()) {
    SCOPED_TRACE(carpeta);
    const bool mapeado = Mapeable(carpeta);
    if (prueba::EnMemoria(carpeta) && !mapeado) {
      ADD_FAILURE() << "this file system reserves no blocks: the mapped road is never taken here";
      continue;
    }
    for (const bool existe : {false, true}) {
      SCOPED_TRACE(existe ? "replacing a file" : "new file");
      const std::string ruta = carpeta + "salida";
      unlink(ruta.c_str());
      if (existe) prueba::Escribir(ruta, kViejo);
      Cuentas n;
      ASSERT_TRUE(Salvar(ruta, c, n));
      if (mapeado) {
        EXPECT_EQ(n.preparadas, 0u);
        EXPECT_EQ(n.llenadas, c.piezas.size() - 1);  // the empty piece has nothing to make
      } else {  // blocks on a device: the write road, every piece prepared
        EXPECT_EQ(n.llenadas, 0u);
        EXPECT_EQ(n.preparadas, c.piezas.size());
      }
      EXPECT_TRUE(prueba::Leer(ruta) == c.bytes);
      EXPECT_EQ(Temporales(carpeta), 0);
      if (!mapeado) continue;
      // The reservation refused as unsupported, or for want of space, at
      // once or part-way: the write road, every piece prepared and the
      // same bytes.
      for (const auto& [error, aMitad] : {std::pair{EOPNOTSUPP, false}, {ENOSPC, false}, {ENOSPC, true}}) {
        SCOPED_TRACE(std::string(std::strerror(error)) + (aMitad ? ", part-way" : ""));
        unlink(ruta.c_str());
        if (existe) prueba::Escribir(ruta, kViejo);
        const int r = EnHijo([&, error = error, aMitad = aMitad] {
          if (!Negar(SYS_fallocate, error, aMitad ? 4u << 20 : 0)) return 2;
          Cuentas m;
          if (!Salvar(ruta, c, m)) return 3;
          return (m.llenadas > 0) == aMitad && m.preparadas == c.piezas.size() ? 0 : 4;
        });
        EXPECT_EQ(r, 0);
        EXPECT_TRUE(prueba::Leer(ruta) == c.bytes);
        EXPECT_EQ(Temporales(carpeta), 0);
      }
    }
  }
  FijarHilos(0);
}

// The temporary cut to nothing by another process while the pieces are
// made: every share's stores from then on fault, on all the threads.
TEST(Mapeado, UnFalloAlEscribirEnElMapeoEsUnSalvadoFallido) {
  if (prueba::CarpetaEnMemoria().Ruta().empty()) GTEST_SKIP() << "no tmpfs at /dev/shm: no mapped road";
  FijarHilos(kHilos);
  const Contenido c;
  const Carpetas carpetas;
  for (const std::string& carpeta : carpetas.Rutas()) {
    SCOPED_TRACE(carpeta);
    if (!Mapeable(carpeta)) continue;
    for (const bool existe : {false, true}) {
      SCOPED_TRACE(existe ? "replacing a file" : "new file");
      const std::string ruta = carpeta + "salida";
      unlink(ruta.c_str());
      if (existe) prueba::Escribir(ruta, kViejo);
      // The first piece begun cuts the file; every other waits for that.
      std::atomic<bool> primero{false}, cortado{false};
      bool corto = false;
      Cuentas n;
      const bool bien = Salvar(ruta, c, n, [&](size_t) {
        bool no = false;
        if (primero.compare_exchange_strong(no, true)) {
          const std::string t = Temporal(carpeta);
          corto = !t.empty() && truncate(t.c_str(), 0) == 0;
          cortado = true;
        }
        while (!cortado) std::this_thread::yield();
      });
      ASSERT_TRUE(corto);
      EXPECT_FALSE(bien);
      EXPECT_EQ(n.llenadas, c.piezas.size() - 1) << "every piece is still made";
      EXPECT_EQ(Temporales(carpeta), 0);
      if (existe) EXPECT_EQ(prueba::Leer(ruta), kViejo);
      else EXPECT_FALSE(fs::exists(ruta));
      // Nothing of it is left behind: the next save completes.
      Cuentas m;
      ASSERT_TRUE(Salvar(ruta, c, m));
      EXPECT_TRUE(prueba::Leer(ruta) == c.bytes);
    }
  }
  FijarHilos(0);
}

// A save begun before its bytes are known goes on from there: its
// temporary made at once, the same bytes whatever size it was begun for, an
// old file replaced only at the end; dropped or used for another name, it
// leaves nothing behind; with no reservation to be had, the write road.
TEST(Mapeado, UnSalvadoPreparadoSigueDondeSeEmpezo) {
  FijarHilos(kHilos);
  const Contenido c;
  const size_t total = c.bytes.size();
  const Carpetas carpetas;
  for (const std::string& carpeta : carpetas.Rutas()) {
    SCOPED_TRACE(carpeta);
    const std::string ruta = carpeta + "salida";
    if (!Mapeable(carpeta)) {  // the save does everything itself, as it writes
      EXPECT_FALSE(PrepararSalvado(ruta, total));
      EXPECT_EQ(Temporales(carpeta), 0);
      continue;
    }
    for (const bool existe : {false, true}) {
      SCOPED_TRACE(existe ? "replacing a file" : "new file");
      for (const size_t previsto : {total, total + (size_t(5) << 20), kMinimoMapeado}) {
        SCOPED_TRACE("begun for " + std::to_string(previsto) + " bytes of " + std::to_string(total));
        unlink(ruta.c_str());
        if (existe) prueba::Escribir(ruta, kViejo);
        std::shared_ptr<SalvadoPreparado> p = PrepararSalvado(ruta, previsto);
        ASSERT_TRUE(p);
        EXPECT_EQ(Temporales(carpeta), 1);
        if (existe) EXPECT_EQ(prueba::Leer(ruta), kViejo);
        Cuentas n;
        ASSERT_TRUE(EscribirArchivo(
            ruta, c.piezas, [&](size_t) -> size_t { return ++n.preparadas, 1; },
            [&](size_t k, uint8_t* d) {
              ++n.llenadas;
              std::memcpy(d, c.piezas[k].data(), c.piezas[k].size());
            },
            p.get()));
        EXPECT_EQ(n.preparadas, 0u);
        EXPECT_TRUE(prueba::Leer(ruta) == c.bytes);
        EXPECT_EQ(Temporales(carpeta), 0);
      }
    }
    // Dropped unused; used for another name (then the one for the first
    // name goes when dropped).
    prueba::Escribir(ruta, kViejo);
    PrepararSalvado(ruta, total).reset();
    EXPECT_EQ(Temporales(carpeta), 0);
    EXPECT_EQ(prueba::Leer(ruta), kViejo);
    {
      std::shared_ptr<SalvadoPreparado> p = PrepararSalvado(ruta, total);
      Cuentas n;
      const std::string otra = carpeta + "otra";
      ASSERT_TRUE(EscribirArchivo(otra, c.piezas, {}, [&](size_t k, uint8_t* d) {
        std::memcpy(d, c.piezas[k].data(), c.piezas[k].size());
      }, p.get()));
      EXPECT_TRUE(prueba::Leer(otra) == c.bytes);
      EXPECT_EQ(Temporales(carpeta), 1);
    }
    EXPECT_EQ(Temporales(carpeta), 0);
    EXPECT_EQ(prueba::Leer(ruta), kViejo);
    // Too small to be worth it, or a target that is not replaced whole.
    EXPECT_FALSE(PrepararSalvado(ruta, kMinimoMapeado - 1));
    EXPECT_FALSE(PrepararSalvado("/dev/null", total));
    EXPECT_FALSE(PrepararSalvado(carpeta + "no/hay", total));
    // No reservation: the write road.
    unlink(ruta.c_str());
    const int r = EnHijo([&] {
      if (!Negar(SYS_fallocate, EOPNOTSUPP)) return 2;
      std::shared_ptr<SalvadoPreparado> p = PrepararSalvado(ruta, total);
      if (!p) return 3;
      Cuentas m;
      if (!EscribirArchivo(
              ruta, c.piezas, [&](size_t) -> size_t { return ++m.preparadas, 1; },
              [&](size_t, uint8_t*) { ++m.llenadas; }, p.get()))
        return 4;
      return m.llenadas == 0 && m.preparadas == c.piezas.size() ? 0 : 5;
    });
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(prueba::Leer(ruta) == c.bytes);
    EXPECT_EQ(Temporales(carpeta), 0);
  }
  FijarHilos(0);
}

// Binarizing into a save whose reservation fails part-way (from 8 MiB on, so
// that the first 4 MiB of rows have gone into the mapping): the rows made in
// place so far and the rest prepared by the write road give the file and
// the document the plain road gives (Binariza, then the save), as bitmap and raw.
TEST(Mapeado, BinarizarConLaReservaFallidaAMitadDaLoMismo) {
  const prueba::CarpetaEnMemoria dir;
  if (dir.Ruta().empty()) GTEST_SKIP() << "no tmpfs at /dev/shm: no mapped road";
  ASSERT_TRUE(Mapeable(dir.Ruta()));
  FijarHilos(kHilos);
  prueba::Escribir(dir / "f.bmp", prueba::BmpGris(3001, 3000, [](int r, int c) { return (r * 5 + c * 3) % 256; }).Bytes());
  auto doc = Abrir(DividirRuta(dir / "f.bmp"), TipoArchivo::Bmp).documento;
  ASSERT_TRUE(doc);
  for (const FormatoSalida formato : {FormatoSalida::Bmp, FormatoSalida::Raw}) {
    SCOPED_TRACE(ExtensionDe(formato));
    DocumentoImagen plano(*doc);
    plano.Binariza(77);
    const NombreArch a = DividirRuta(dir / "plano"), b = DividirRuta(dir / "flujo");
    ASSERT_TRUE(plano.SalvarComo(&a, formato, [] { return true; }).Bien());
    unlink(b.Ruta().c_str());
    const int r = EnHijo([&] {
      if (!Negar(SYS_fallocate, ENOSPC, 8u << 20)) return 2;
      DocumentoImagen flujo(*doc);
      if (!flujo.BinarizaYSalva(77, &b, formato, [] { return true; }).Bien()) return 3;
      return flujo.Dib->ArchivoBmp() == plano.Dib->ArchivoBmp() ? 0 : 4;
    });
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(prueba::Leer(b.Ruta()) == prueba::Leer(a.Ruta()));
  }
  FijarHilos(0);
}

extern "C" void Propio(int) { _exit(42); }

// A store into a mapping of our own whose file has been cut short.
int FalloAjeno(const std::string& carpeta) {
  const std::string r = carpeta + "ajeno";
  const int fd = open(r.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  if (fd < 0 || ftruncate(fd, 4096) != 0) return 2;
  auto* p = static_cast<volatile uint8_t*>(mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
  if (p == MAP_FAILED || ftruncate(fd, 0) != 0) return 3;
  p[0] = 1;  // SIGBUS
  return 0;
}

// Any SIGBUS that is not a store into an output mapping does what it would
// without us: the default action (our temporary removed first), or the
// handler the program had put.
TEST(Mapeado, OtroSigbusSigueSuCurso) {
  const prueba::CarpetaEnMemoria dir;
  if (dir.Ruta().empty()) GTEST_SKIP() << "no tmpfs at /dev/shm: no mapped road";
  ASSERT_TRUE(Mapeable(dir.Ruta()));
  FijarHilos(kHilos);
  const Contenido c;
  const std::string ruta = dir / "salida";
  struct Caso {
    const char* que;
    bool propio;    // the program's own handler, put before any save
    bool durante;   // the SIGBUS comes while a mapped save is being made
    bool enviado;   // sent with kill instead of a faulting store
    int esperado;
  };
  const Caso casos[] = {
      {"a fault after a save", false, false, false, 128 + SIGBUS},
      {"sent after a save", false, false, true, 128 + SIGBUS},
      {"a fault during a save", false, true, false, 128 + SIGBUS},
      {"sent during a save", false, true, true, 128 + SIGBUS},
      {"a fault after a save, own handler", true, false, false, 42},
      {"sent after a save, own handler", true, false, true, 42},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.que);
    unlink(ruta.c_str());
    const int r = EnHijo([&] {
      // What the program had (a sanitizer's handler set aside).
      signal(SIGBUS, k.propio ? Propio : SIG_DFL);
      Cuentas n;
      const auto ajeno = [&] { return k.enviado ? kill(getpid(), SIGBUS) : FalloAjeno(dir.Ruta()); };
      if (!Salvar(ruta, c, n, [&](size_t j) {
            if (k.durante && j == 1) ajeno();
          }))
        return 5;
      if (n.llenadas == 0) return 6;
      ajeno();
      return 0;
    });
    EXPECT_EQ(r, k.esperado);
    EXPECT_EQ(Temporales(dir.Ruta()), 0);
    for (std::string t; !(t = Temporal(dir.Ruta())).empty();) fs::remove(t);
  }
  FijarHilos(0);
}

}  // namespace
}  // namespace korvis
