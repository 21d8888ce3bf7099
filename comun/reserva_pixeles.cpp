#include "comun/reserva_pixeles.h"

#include <sys/mman.h>

#include <atomic>
#include <mutex>
#include <utility>
#include <cstdint>
#include <new>

#include "comun/memoria.h"

namespace korvis {

#if defined(__SANITIZE_ADDRESS__)
#define KORVIS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVIS_ASAN 1
#endif
#endif

#ifdef KORVIS_ASAN
// Sanitizer builds keep every store on the checked heap, so that an overrun of
// a large image is caught as surely as one of a small image.
constexpr size_t kMapeoMinimo = SIZE_MAX;
#else
constexpr size_t kMapeoMinimo = size_t(2) << 20;  // below this, the ordinary heap
#endif

namespace {

// Each thread keeps the last mappings it released (a few, of modest size) for
// its next image of the same size: a batch of equal-sized files then maps,
// faults in and unmaps nothing per file, and the threads of one process stop
// queueing on the address-space lock and on each other's TLB flushes. When
// a newly released one does not fit, the oldest go back to the system, so
// that what is kept follows the sizes the process works with now (a batch
// of large files after small ones keeps the large ones' arrays).
class MapeosLibres {
 public:
  static constexpr size_t kEntradas = 4;
  static constexpr size_t kMaxBytes = size_t(64) << 20;  // per thread

  ~MapeosLibres() {
    for (size_t k = 0; k < n_; ++k) munmap(p_[k], bytes_[k]);
    n_ = 0;
    vivo_ = false;  // a store released after this (thread exit) is unmapped at once
  }
  // The newest kept mapping of this size, or null.
  void* Tomar(size_t bytes) {
    for (size_t k = n_; k-- > 0;)
      if (bytes_[k] == bytes) {
        void* p = p_[k];
        Quitar(k);
        return p;
      }
    return nullptr;
  }
  bool Guardar(void* p, size_t bytes) {
    if (!vivo_ || bytes > kMaxBytes) return false;
    while (n_ == kEntradas || total_ + bytes > kMaxBytes) {
      munmap(p_[0], bytes_[0]);
      Quitar(0);
    }
    p_[n_] = p;
    bytes_[n_] = bytes;
    ++n_;
    total_ += bytes;
    return true;
  }

 private:
  // Entry k leaves; the others keep their order, oldest first.
  void Quitar(size_t k) {
    total_ -= bytes_[k];
    for (--n_; k < n_; ++k) {
      p_[k] = p_[k + 1];
      bytes_[k] = bytes_[k + 1];
    }
  }

  void* p_[kEntradas] = {};
  size_t bytes_[kEntradas] = {};
  size_t n_ = 0;
  size_t total_ = 0;
  bool vivo_ = true;
};

thread_local MapeosLibres t_libres;

// One mapping larger than a thread's list takes, kept for the process's next
// array of the same size, on whichever thread: a batch of large pictures or
// of references then maps and faults in nothing per item. At most one, so it
// holds no more than the batch's largest array. Never destroyed: a store
// may be released while the process ends.
class MapeoGrande {
 public:
  // The kept mapping when it has this size; one of another size is given
  // back to the system first, as the new one will be mapped beside it.
  void* Tomar(size_t bytes) {
    void* p = nullptr;
    size_t bytesP = 0;
    {
      const std::lock_guard<std::mutex> l(m_);
      std::swap(p, p_);
      std::swap(bytesP, bytes_);
    }
    if (p && bytesP == bytes) return p;
    if (p) munmap(p, bytesP);
    return nullptr;
  }
  void Guardar(void* p, size_t bytes) {
    // Its pages may be taken back by the system when memory runs short (they
    // then read as zeros, which a new array does not mind), so a desktop
    // session that closed a large picture does not hold its memory from
    // other programs; until then, using it again costs no page fault.
    (void)madvise(p, bytes, MADV_FREE);
    void* viejo = nullptr;
    size_t bytesViejo = 0;
    {
      const std::lock_guard<std::mutex> l(m_);
      viejo = p_;
      bytesViejo = bytes_;
      p_ = p;
      bytes_ = bytes;
    }
    if (viejo) munmap(viejo, bytesViejo);
  }

 private:
  std::mutex m_;
  void* p_ = nullptr;
  size_t bytes_ = 0;
};

MapeoGrande& Grande() {
  static MapeoGrande* g = new MapeoGrande;
  return *g;
}

}  // namespace

// What KORVIS's stores hold now, for the KORVIS_MAX_MEMORY cap.
std::atomic<uint64_t> g_enUso{0};

void LiberarPixeles::operator()(uint8_t* p) const {
  g_enUso.fetch_sub(bytes, std::memory_order_relaxed);
  if (bytes < kMapeoMinimo) delete[] p;
  else if (t_libres.Guardar(p, bytes)) return;
  else if (bytes > MapeosLibres::kMaxBytes) Grande().Guardar(p, bytes);
  else munmap(p, bytes);
}

bool CabeOtroBloque(size_t bytes) { return CabeEnMemoria(bytes, g_enUso.load(std::memory_order_relaxed)); }

PixelesPropios ReservarPixeles(size_t bytes) {
  // The process's kept large mapping first: taken when it has this size,
  // else given back to the system, so that the check below counts its
  // memory as free.
  const bool grande = bytes >= kMapeoMinimo && bytes > MapeosLibres::kMaxBytes;
  void* guardado = grande ? Grande().Tomar(bytes) : nullptr;
  // Asked before the address space is taken: a mapping beyond what the
  // process may still fill would be granted now and kill it later.
  if (!CabeEnMemoria(bytes, g_enUso.load(std::memory_order_relaxed))) {
    if (guardado) Grande().Guardar(guardado, bytes);
    return PixelesPropios(nullptr, LiberarPixeles{0});
  }
  uint8_t* p = nullptr;
  if (bytes < kMapeoMinimo) {
    p = new (std::nothrow) uint8_t[bytes];
  } else if (guardado) {
    p = static_cast<uint8_t*>(guardado);
  } else if (void* libre = grande ? nullptr : t_libres.Tomar(bytes)) {
    p = static_cast<uint8_t*>(libre);
  } else {
    void* m = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m != MAP_FAILED) {
      madvise(m, bytes, MADV_HUGEPAGE);  // a hint; refused on kernels without it
      p = static_cast<uint8_t*>(m);
    }
  }
  if (p == nullptr) return PixelesPropios(nullptr, LiberarPixeles{0});
  g_enUso.fetch_add(bytes, std::memory_order_relaxed);
  return PixelesPropios(p, LiberarPixeles{bytes});
}

}  // namespace korvis
