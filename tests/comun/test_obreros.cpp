// The pool of workers: every share runs exactly once with its own rows,
// nested use cannot deadlock, a fork child has a working pool, and when no
// thread can be started everything runs on the calling thread.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

#include "comun/hilos.h"
#include "comun/obreros.h"

namespace korvis {
namespace {

constexpr auto kPlazo = std::chrono::seconds(60);

struct HilosPorDefecto {
  ~HilosPorDefecto() { FijarHilos(0); }
};

// Runs `cuerpo` and ends the whole program as failed when it has not
// returned within kPlazo: a deadlock must not hang the suite.
template <class F>
void SinBloqueo(const char* que, F cuerpo) {
  std::packaged_task<void()> tarea(cuerpo);
  std::future<void> hecho = tarea.get_future();
  std::thread(std::move(tarea)).detach();
  if (hecho.wait_for(kPlazo) != std::future_status::ready) {
    std::fprintf(stderr, "%s: not done after %lld s, a deadlock\n", que,
                 static_cast<long long>(kPlazo.count()));
    std::_Exit(1);
  }
  hecho.get();
}

// ParaFilas over `filas` rows in `partes` shares: every row exactly once, and
// share p gets rows [filas*p/partes, filas*(p+1)/partes) whoever runs it.
// Returns a description of the first fault, empty when there is none.
std::string Cubre(uint32_t filas, unsigned partes) {
  std::vector<std::atomic<int>> vistas(filas);
  std::vector<std::atomic<int>> veces(std::max(1u, partes));
  std::atomic<bool> rangoMal{false};
  const unsigned esperadas = std::max(1u, std::min<unsigned>(partes, filas ? filas : 1));
  ParaFilas(filas, partes, [&](uint32_t a, uint32_t b, unsigned p) {
    if (p >= esperadas || a != uint64_t(filas) * p / esperadas ||
        b != uint64_t(filas) * (p + 1) / esperadas)
      rangoMal = true;
    else
      ++veces[p];
    for (uint32_t r = a; r < b && r < filas; ++r) ++vistas[r];
  });
  if (rangoMal) return "a share got other rows than its own";
  for (unsigned p = 0; p < esperadas; ++p)
    if (veces[p] != 1) return "share " + std::to_string(p) + " ran " + std::to_string(veces[p]) + " times";
  for (uint32_t r = 0; r < filas; ++r)
    if (vistas[r] != 1) return "row " + std::to_string(r) + " seen " + std::to_string(vistas[r]) + " times";
  return "";
}

TEST(Obreros, CadaParteUnaVezConSusFilas) {
  struct Caso {
    uint32_t filas;
    unsigned partes;
  };
  // One share, a few, more than are held on the stack, more than the pool's
  // workers, more shares than rows, no rows.
  const Caso casos[] = {{1, 1}, {7, 2}, {1000, 5}, {1000, 15}, {999, 40}, {5000, 300},
                        {3, 8}, {0, 4}};
  SinBloqueo("shares", [&] {
    for (int vuelta = 0; vuelta < 50; ++vuelta)
      for (const Caso& c : casos) EXPECT_EQ(Cubre(c.filas, c.partes), "") << c.filas << " rows, " << c.partes << " shares";
  });
}

// ParaBloquesDeFilas: every row exactly once, in blocks of at least `minimo`
// rows (the last may be shorter), no share running two blocks at once, no
// share number out of range. Empty when there is no fault.
std::string CubreEnBloques(uint32_t filas, unsigned partes, uint32_t minimo) {
  std::vector<std::atomic<int>> vistas(filas);
  const unsigned esperadas = std::max(1u, std::min<unsigned>(partes, filas ? filas : 1));
  std::vector<std::atomic<int>> dentro(esperadas);
  std::atomic<int> mal{0};
  ParaBloquesDeFilas(filas, partes, minimo, [&](uint32_t a, uint32_t b, unsigned p) {
    if (p >= esperadas) return void(mal = 1);
    if (++dentro[p] != 1) mal = 2;
    if (b <= a && filas) mal = 3;
    if (b - a < minimo && b != filas) mal = 3;
    for (uint32_t r = a; r < b && r < filas; ++r) ++vistas[r];
    std::this_thread::yield();
    --dentro[p];
  });
  if (mal == 1) return "a share number out of range";
  if (mal == 2) return "a share ran two blocks at once";
  if (mal == 3) return "a block shorter than the least";
  for (uint32_t r = 0; r < filas; ++r)
    if (vistas[r] != 1) return "row " + std::to_string(r) + " seen " + std::to_string(vistas[r]) + " times";
  return "";
}

TEST(Obreros, BloquesDeFilasCadaFilaUnaVez) {
  struct Caso {
    uint32_t filas;
    unsigned partes;
    uint32_t minimo;
  };
  const Caso casos[] = {{1, 1, 16}, {7, 2, 1}, {1000, 5, 16}, {1000, 15, 32}, {999, 40, 1},
                        {5000, 300, 4}, {3, 8, 16}, {0, 4, 16}, {100, 3, 0}};
  SinBloqueo("blocks", [&] {
    for (int vuelta = 0; vuelta < 50; ++vuelta)
      for (const Caso& c : casos)
        EXPECT_EQ(CubreEnBloques(c.filas, c.partes, c.minimo), "") << c.filas << " rows, " << c.partes << " shares";
  });
}

TEST(Obreros, TareaSueltaCorreUnaVezLaTomeQuienLaTome) {
  SinBloqueo("tasks", [] {
    std::vector<int> hechas(2000, 0);
    for (size_t i = 0; i < hechas.size(); ++i) {
      auto f = [&hechas, i] { ++hechas[i]; };
      Tarea t(f);
      if (i % 3 == 0) std::this_thread::yield();  // sometimes a worker, sometimes the waiter
      t.Esperar();
      EXPECT_EQ(hechas[i], 1) << i;  // done and visible once Esperar returns
    }
  });
}

// Shares that hand out shares that hand out shares, from more threads than
// the pool holds, as a batch of files binarized on the pool does.
TEST(Obreros, UsoAnidadoNoSeBloquea) {
  HilosPorDefecto restaurar;
  FijarHilos(6);
  SinBloqueo("nested", [] {
    std::atomic<uint64_t> suma{0};
    EnPartes(64, [&](unsigned a) {
      ParaFilas(100, 6, [&](uint32_t desde, uint32_t hasta, unsigned) {
        for (uint32_t b = desde; b < hasta; ++b)
          EnPartes(3, [&](unsigned c) { suma += uint64_t(a) * 1000000 + b * 10 + c; });
      });
    });
    uint64_t esperada = 0;
    for (uint64_t a = 0; a < 64; ++a)
      for (uint64_t b = 0; b < 100; ++b)
        for (uint64_t c = 0; c < 3; ++c) esperada += a * 1000000 + b * 10 + c;
    EXPECT_EQ(suma.load(), esperada);
  });
}

// Waits for `hijo` for at most kPlazo; its exit status, or -1 when it had to
// be killed (hung) or did not exit normally.
int EstadoDe(pid_t hijo) {
  const auto fin = std::chrono::steady_clock::now() + kPlazo;
  int estado = 0;
  while (waitpid(hijo, &estado, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > fin) {
      kill(hijo, SIGKILL);
      waitpid(hijo, &estado, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

// True when a second share ran on another thread while the first waited for
// it: the first share is the caller's, so only a worker can run the second.
bool HayObreroQueTrabaja() {
  std::atomic<bool> segunda{false}, vista{false};
  EnPartes(2, [&](unsigned p) {
    if (p == 1) {
      segunda = true;
      return;
    }
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!segunda && std::chrono::steady_clock::now() < fin) std::this_thread::yield();
    vista = segunda.load();
  });
  return vista;
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator, unlike glibc's, is not made whole across fork:
// a parent thread caught inside it at the fork leaves it locked in the child,
// where every new thread then hangs in its start-up. With AddressSanitizer
// the forks are made with the pool idle; the release suite runs them busy.
constexpr int kHilosOcupados = 0;
#else
constexpr int kHilosOcupados = 3;
#endif

// Fork while other threads keep handing shares to the pool: the child must
// find it whole and start workers of its own.
TEST(Obreros, HijoDeForkTieneSuPropiaCuadrilla) {
  HilosPorDefecto restaurar;
  FijarHilos(4);
  ASSERT_TRUE(HayObreroQueTrabaja());  // the parent's workers exist
  std::atomic<bool> parar{false};
  std::vector<std::thread> ocupados;
  for (int k = 0; k < kHilosOcupados; ++k)
    ocupados.emplace_back([&] {
      while (!parar) Cubre(500, 4);
    });
  for (int intento = 0; intento < 20; ++intento) {
    const pid_t hijo = fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
      const bool bien = Cubre(1000, 4).empty() && Cubre(777, 9).empty();
      _exit(!bien ? 1 : !HayObreroQueTrabaja() ? 2 : 0);
    }
    EXPECT_EQ(EstadoDe(hijo), 0) << "fork " << intento << " (1: wrong shares, 2: no worker, -1: hung)";
  }
  parar = true;
  for (auto& t : ocupados) t.join();
}

// A child in which no thread can start (every new thread would need a stack
// larger than the address space left): all shares still run, on the calling
// thread, with the same rows.
TEST(Obreros, SinHilosTodoCorreEnElLlamador) {
  HilosPorDefecto restaurar;
  const pid_t hijo = fork();
  ASSERT_GE(hijo, 0);
  if (hijo == 0) {
    pthread_attr_t a;
    if (pthread_attr_init(&a) != 0 || pthread_attr_setstacksize(&a, size_t(1) << 40) != 0 ||
        pthread_setattr_default_np(&a) != 0)
      _exit(3);
    FijarHilos(8);
    const bool bien = Cubre(1000, 8).empty() && Cubre(50, 40).empty();
    std::atomic<int> n{0};
    EnPartes(16, [&](unsigned) { EnPartes(4, [&](unsigned) { ++n; }); });
    _exit(!bien ? 1 : n != 64 ? 2 : ObrerosIniciados() != 0 ? 4 : 0);
  }
  // 4: a thread did start, so the fallback was not what ran.
  EXPECT_EQ(EstadoDe(hijo), 0);
}

}  // namespace
}  // namespace korvis
