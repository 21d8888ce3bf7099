#include "reservas.h"

#include "fuzz/mapeos.h"

#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> g_mayor{0};

void Anotar(size_t n) {
  size_t actual = g_mayor.load(std::memory_order_relaxed);
  while (n > actual && !g_mayor.compare_exchange_weak(actual, n, std::memory_order_relaxed)) {
  }
}

void* Pedir(size_t n) {
  Anotar(n);
  return std::malloc(n ? n : 1);
}

}  // namespace

namespace korvis::prueba {

// mmap calls are recorded by the fuzz targets' wrapper (fuzz/mapeos.cpp),
// linked in here too.
void ReiniciarReservas() {
  g_mayor.store(0, std::memory_order_relaxed);
  korvis::fuzz::ReiniciarMapeos();
}
size_t MayorReserva() {
  return std::max(g_mayor.load(std::memory_order_relaxed), korvis::fuzz::MayorMapeo());
}

}  // namespace korvis::prueba

// Every form of new and delete, so that each request is seen and the pairs
// stay malloc/free for the sanitizer.
void* operator new(size_t n) {
  if (void* p = Pedir(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) {
  if (void* p = Pedir(n)) return p;
  throw std::bad_alloc();
}
void* operator new(size_t n, const std::nothrow_t&) noexcept { return Pedir(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return Pedir(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
