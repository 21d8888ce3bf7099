// piso IN.bmp OUT.bmp [--fsync]: the least a program can do for this job, the floor the
// whole-process comparison measures against. It memory-maps the 8-bit bitmap,
// builds the histogram over all cores, selects Otsu's level, binarizes the
// pixel array into a new buffer through a 256-entry table (levels at or above
// the threshold become 255, the others 0) and writes the
// result (the source's headers and colour table, then the pixels) with one
// write. No checks beyond what keeps it from reading outside the file: it is
// a measuring stick, not a reader of untrusted files.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Histograma = std::array<uint64_t, 256>;

uint32_t Lee32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// Four interleaved sub-histograms, so runs of equal bytes do not serialise
// on one counter.
void Cuenta(const uint8_t* filas, size_t paso, size_t ancho, size_t n_filas, Histograma& h) {
  std::vector<uint32_t> sub(4 * 256, 0);
  uint32_t* c0 = sub.data();
  uint32_t* c1 = c0 + 256;
  uint32_t* c2 = c1 + 256;
  uint32_t* c3 = c2 + 256;
  for (size_t y = 0; y < n_filas; ++y) {
    const uint8_t* p = filas + y * paso;
    size_t x = 0;
    for (; x + 8 <= ancho; x += 8) {
      uint64_t v;
      std::memcpy(&v, p + x, 8);
      ++c0[v & 0xff];
      ++c1[(v >> 8) & 0xff];
      ++c2[(v >> 16) & 0xff];
      ++c3[(v >> 24) & 0xff];
      ++c0[(v >> 32) & 0xff];
      ++c1[(v >> 40) & 0xff];
      ++c2[(v >> 48) & 0xff];
      ++c3[v >> 56];
    }
    for (; x < ancho; ++x) ++c0[p[x]];
    // A row adds at most 65535 to one counter, so flushing the 32-bit
    // counters every 4096 rows keeps them far below 2^32.
    if ((y & 4095) == 4095 || y + 1 == n_filas) {
      for (int i = 0; i < 256; ++i) {
        h[i] += uint64_t(c0[i]) + c1[i] + c2[i] + c3[i];
        c0[i] = c1[i] = c2[i] = c3[i] = 0;
      }
    }
  }
}

// Otsu: the split with the largest between-class variance (the lowest of
// equal best splits). Returns the split's last lower-class level, as the
// product's Otsu does; binarizing at it paints that level white, so the
// output is the product's output byte for byte.
int Otsu(const Histograma& h) {
  double total = 0, suma = 0;
  for (int i = 0; i < 256; ++i) {
    total += double(h[i]);
    suma += double(i) * double(h[i]);
  }
  double w0 = 0, s0 = 0, mejor = -1;
  int umbral = 0;
  for (int k = 0; k < 255; ++k) {
    w0 += double(h[k]);
    s0 += double(k) * double(h[k]);
    const double w1 = total - w0;
    if (w0 == 0 || w1 == 0) continue;
    const double d = s0 / w0 - (suma - s0) / w1;
    const double v = w0 * w1 * d * d;
    if (v > mejor) {
      mejor = v;
      umbral = k;
    }
  }
  return umbral;
}

template <class F>
void EnPartes(size_t filas, unsigned partes, F&& f) {
  std::vector<std::thread> hilos;
  for (unsigned p = 1; p < partes; ++p)
    hilos.emplace_back([&, p] { f(filas * p / partes, filas * (p + 1) / partes, p); });
  f(0, filas / partes, 0);
  for (auto& t : hilos) t.join();
}

}  // namespace

int main(int argc, char** argv) {
  // --fsync: also flush the result to the disk before closing it (a reference
  // for programs that make their saves durable; the floor itself does not).
  const bool sincronizar = argc == 4 && std::strcmp(argv[3], "--fsync") == 0;
  if (argc != 3 && !sincronizar) {
    std::fprintf(stderr, "uso: piso ENTRADA.bmp SALIDA.bmp [--fsync]\n");
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0 || st.st_size < 54) {
    std::perror(argv[1]);
    return 1;
  }
  const size_t largo = size_t(st.st_size);
  void* mapa = mmap(nullptr, largo, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  if (mapa == MAP_FAILED) {
    std::perror("mmap");
    return 1;
  }
  const uint8_t* archivo = static_cast<const uint8_t*>(mapa);
  const size_t desplazamiento = Lee32(archivo + 10);
  const size_t ancho = Lee32(archivo + 18);
  const int32_t alto_con_signo = int32_t(Lee32(archivo + 22));
  const size_t alto = alto_con_signo < 0 ? size_t(-int64_t(alto_con_signo)) : size_t(alto_con_signo);
  const size_t paso = (ancho + 3) & ~size_t(3);
  if (archivo[0] != 'B' || archivo[1] != 'M' || archivo[28] != 8 || desplazamiento > largo ||
      paso * alto > largo - desplazamiento) {
    std::fprintf(stderr, "%s: no es un bitmap de 8 bits\n", argv[1]);
    return 1;
  }
  const uint8_t* pixeles = archivo + desplazamiento;

  unsigned partes = std::max(1u, std::thread::hardware_concurrency());
  if (const char* e = std::getenv("KORVIS_THREADS")) partes = std::max(1, std::atoi(e));
  partes = unsigned(std::min<size_t>(partes, std::max<size_t>(alto, 1)));

  std::vector<Histograma> parciales(partes, Histograma{});
  EnPartes(alto, partes, [&](size_t a, size_t b, unsigned p) {
    Cuenta(pixeles + a * paso, paso, ancho, b - a, parciales[p]);
  });
  Histograma h{};
  for (const Histograma& ph : parciales)
    for (int i = 0; i < 256; ++i) h[i] += ph[i];
  const int umbral = Otsu(h);

  std::array<uint8_t, 256> tabla{};
  for (int i = 0; i < 256; ++i) tabla[i] = i >= umbral ? 255 : 0;
  const size_t salida_largo = desplazamiento + paso * alto;
  // The result buffer in huge pages where the kernel grants them: a 256 MB
  // buffer otherwise costs 65,536 page faults as it is first written.
  void* bloque = mmap(nullptr, salida_largo, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (bloque == MAP_FAILED) {
    std::perror("mmap");
    return 1;
  }
  madvise(bloque, salida_largo, MADV_HUGEPAGE);
  uint8_t* const salida = static_cast<uint8_t*>(bloque);
  std::memcpy(salida, archivo, desplazamiento);
  // Rows padded to 4 bytes keep their padding as read; without padding the
  // rows are one run.
  EnPartes(alto, partes, [&](size_t a, size_t b, unsigned) {
    const uint8_t* de = pixeles + a * paso;
    uint8_t* hacia = salida + desplazamiento + a * paso;
    if (paso == ancho) {
      const size_t n = (b - a) * paso;
      for (size_t i = 0; i < n; ++i) hacia[i] = tabla[de[i]];
      return;
    }
    for (size_t y = a; y < b; ++y, de += paso, hacia += paso) {
      for (size_t x = 0; x < ancho; ++x) hacia[x] = tabla[de[x]];
      std::memcpy(hacia + ancho, de + ancho, paso - ancho);
    }
  });

  const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) {
    std::perror(argv[2]);
    return 1;
  }
  size_t hecho = 0;
  while (hecho < salida_largo) {
    const ssize_t n = write(out, salida + hecho, salida_largo - hecho);
    if (n <= 0) {
      std::perror(argv[2]);
      return 1;
    }
    hecho += size_t(n);
  }
  if ((sincronizar && fsync(out) != 0) || close(out) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  munmap(bloque, salida_largo);
  munmap(mapa, largo);
  close(fd);
  std::printf("%d\n", umbral);
  return 0;
}
