#include "reservas.h"

#include <sys/types.h>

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

void ReiniciarReservas() { g_mayor.store(0, std::memory_order_relaxed); }
size_t MayorReserva() { return g_mayor.load(std::memory_order_relaxed); }

}  // namespace korvis::prueba

// Linked with --wrap=mmap: calls to mmap from the program's objects land here.
extern "C" {
void* __real_mmap(void* a, size_t n, int prot, int flags, int fd, off_t off);
void* __real_mmap64(void* a, size_t n, int prot, int flags, int fd, off_t off);
void* __wrap_mmap(void* a, size_t n, int prot, int flags, int fd, off_t off) {
  Anotar(n);
  return __real_mmap(a, n, prot, flags, fd, off);
}
void* __wrap_mmap64(void* a, size_t n, int prot, int flags, int fd, off_t off) {
  Anotar(n);
  return __real_mmap64(a, n, prot, flags, fd, off);
}
}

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
