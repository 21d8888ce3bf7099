#include "fuzz/mapeos.h"

#include <sys/types.h>

#include <atomic>

namespace {

std::atomic<size_t> g_mayor{0};

void Anotar(size_t n) {
  size_t actual = g_mayor.load(std::memory_order_relaxed);
  while (n > actual && !g_mayor.compare_exchange_weak(actual, n, std::memory_order_relaxed)) {
  }
}

}  // namespace

namespace korvis::fuzz {

void ReiniciarMapeos() { g_mayor.store(0, std::memory_order_relaxed); }
size_t MayorMapeo() { return g_mayor.load(std::memory_order_relaxed); }

}  // namespace korvis::fuzz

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
