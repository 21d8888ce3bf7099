// The three bounds on what the process may still take, read from copies of
// the /proc and cgroup files laid out as the kernel lays them (cgroup v1 and
// v2, limits at two levels, page cache not counted), and the KORVIS_MAX_MEMORY
// cap on KORVIS's own stores.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "comun/memoria.h"

namespace korvis {
namespace {

namespace fs = std::filesystem;
constexpr uint64_t kMiB = uint64_t(1) << 20;

class Arbol {
 public:
  Arbol() {
    std::string p = fs::temp_directory_path().string() + "/korvis-memoria-XXXXXX";
    raiz_ = mkdtemp(p.data()) ? p : "";
    raices.proc = raiz_ + "/proc";
    raices.grupos = raiz_ + "/cgroup";
  }
  ~Arbol() { fs::remove_all(raiz_); }
  void Archivo(const std::string& relativo, const std::string& texto) const {
    const fs::path r = fs::path(raiz_) / relativo;
    fs::create_directories(r.parent_path());
    std::ofstream(r) << texto;
  }
  RaicesMemoria raices;

 private:
  std::string raiz_;
};

TEST(Memoria, MaquinaEsMemAvailableMasSwapFree) {
  Arbol a;
  a.Archivo("proc/meminfo",
            "MemTotal:       16000000 kB\nMemFree:          100000 kB\n"
            "MemAvailable:    2048000 kB\nSwapTotal:        9000 kB\nSwapFree:        1000 kB\n");
  EXPECT_EQ(LeerMemoriaLibre(a.raices).maquina, (2048000 + 1000) * uint64_t(1024));
  a.Archivo("proc/meminfo", "MemTotal: 16000000 kB\n");  // no figure: no bound
  EXPECT_EQ(LeerMemoriaLibre(a.raices).maquina, kSinTope);
}

TEST(Memoria, GrupoV2ElNivelMasEstrechoSinContarLaCache) {
  Arbol a;
  a.Archivo("proc/self/cgroup", "0::/caja/trabajo\n");
  a.Archivo("cgroup/cgroup.controllers", "cpu memory\n");
  // The process's own group has no limit; its parent allows 512 MiB, of
  // which 400 MiB are in use, 150 MiB of them page cache.
  a.Archivo("cgroup/caja/trabajo/memory.max", "max\n");
  a.Archivo("cgroup/caja/trabajo/memory.current", "1000\n");
  a.Archivo("cgroup/caja/memory.max", std::to_string(512 * kMiB) + "\n");
  a.Archivo("cgroup/caja/memory.current", std::to_string(400 * kMiB) + "\n");
  a.Archivo("cgroup/caja/memory.stat", "anon 262144000\nfile 157286400\nactive_file " +
                                           std::to_string(50 * kMiB) + "\ninactive_file " +
                                           std::to_string(100 * kMiB) + "\n");
  EXPECT_EQ(LeerMemoriaLibre(a.raices).grupo, (512 - 250) * kMiB);
  // A tighter own limit wins.
  a.Archivo("cgroup/caja/trabajo/memory.max", std::to_string(64 * kMiB) + "\n");
  a.Archivo("cgroup/caja/trabajo/memory.current", std::to_string(60 * kMiB) + "\n");
  EXPECT_EQ(LeerMemoriaLibre(a.raices).grupo, 4 * kMiB);
}

TEST(Memoria, GrupoV1YJerarquiaMixta) {
  Arbol a;
  // A hybrid host: v2 mounted at unified/ without the memory controller,
  // memory in v1.
  a.Archivo("proc/self/cgroup", "4:memory:/api/42\n3:cpuset:/\n0::/\n");
  a.Archivo("cgroup/unified/cgroup.procs", "");
  a.Archivo("cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n");
  a.Archivo("cgroup/memory/memory.usage_in_bytes", "3000000000\n");
  a.Archivo("cgroup/memory/api/42/memory.limit_in_bytes", std::to_string(300 * kMiB) + "\n");
  a.Archivo("cgroup/memory/api/42/memory.usage_in_bytes", std::to_string(200 * kMiB) + "\n");
  a.Archivo("cgroup/memory/api/42/memory.stat",
            "cache 1\ninactive_file 7\ntotal_inactive_file " + std::to_string(30 * kMiB) +
                "\ntotal_active_file " + std::to_string(20 * kMiB) + "\n");
  EXPECT_EQ(LeerMemoriaLibre(a.raices).grupo, 150 * kMiB);
  a.Archivo("proc/self/cgroup", "0::/\n");  // no limit anywhere
  EXPECT_EQ(LeerMemoriaLibre(a.raices).grupo, kSinTope);
}

TEST(Memoria, EspacioEsElLimiteMenosVmSize) {
  Arbol a;
  a.Archivo("proc/self/status", "Name:\tkorvis\nVmPeak:\t 999999 kB\nVmSize:\t  102400 kB\n");
  rlimit actual{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &actual), 0);
  if (actual.rlim_cur == RLIM_INFINITY) {
    EXPECT_EQ(LeerMemoriaLibre(a.raices).espacio, kSinTope);
  }
  // In a child, with a limit far above what the real process uses (so that
  // nothing it does fails), read against the copy's 100 MiB.
  const pid_t hijo = fork();
  ASSERT_GE(hijo, 0);
  if (hijo == 0) {
    const rlim_t tope = rlim_t(64) << 40;  // 64 TiB: above any sanitizer's reservations
    const rlimit limite{tope, actual.rlim_max};
    if (setrlimit(RLIMIT_AS, &limite) != 0) _exit(2);
    _exit(LeerMemoriaLibre(a.raices).espacio == tope - 100 * kMiB ? 0 : 1);
  }
  int estado = 0;
  ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
  EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
}

TEST(Memoria, TopeDeKorvisMaxMemory) {
  const struct {
    const char* texto;
    uint64_t bytes;
  } casos[] = {{"1000", 1000},       {"64K", 64 << 10},  {"3m", 3 * kMiB},
               {"2G", uint64_t(2) << 30}, {"", kSinTope}, {"12T", kSinTope},
               {"M", kSinTope},      {" 5", kSinTope},   {"5MB", kSinTope}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    setenv("KORVIS_MAX_MEMORY", c.texto, 1);
    EXPECT_EQ(TopeConfigurado(), c.bytes);
  }
  setenv("KORVIS_MAX_MEMORY", "10M", 1);
  EXPECT_TRUE(CabeEnMemoria(4 * kMiB, 6 * kMiB));
  EXPECT_FALSE(CabeEnMemoria(4 * kMiB + 1, 6 * kMiB));
  EXPECT_FALSE(CabeEnMemoria(2 * kMiB, 11 * kMiB));
  EXPECT_TRUE(CabeEnMemoria(kReservaVigilada - 1, 11 * kMiB));  // small: never checked
  unsetenv("KORVIS_MAX_MEMORY");
  EXPECT_TRUE(CabeEnMemoria(4 * kMiB, 6 * kMiB));
}

}  // namespace
}  // namespace korvis
