// A save ended by a signal that can be caught (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, SIGABRT): a child process saves a large image over an existing
// file and gets the signal while its temporary file is being written. The
// child still dies of that signal, the temporary file is gone and the old
// file is as it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "image/documento.h"
#include "tests/image/fixture_bmp.h"

namespace korvis {
namespace {

constexpr uint32_t kLado = 6400;  // a 41 MB store: tens of milliseconds to write
constexpr int kIntentos = 6;
constexpr int kSenales[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT};

std::unique_ptr<DocumentoImagen> Grande(const std::string& ruta) {
  auto doc = std::make_unique<DocumentoImagen>();
  doc->Dib = TDib::Crear(kLado, kLado);
  if (!doc->Dib) return nullptr;
  for (uint32_t k = 0; k < 256; ++k) doc->Dib->SetColor(k, RGBQuad{uint8_t(k), uint8_t(k), uint8_t(k), 0});
  for (uint32_t y = 0; y < kLado; ++y) std::memset(doc->Dib->Fila(y), int(y & 0xff), kLado);
  doc->Tamanox = doc->Tamanoy = uint16_t(kLado);
  doc->Nombre = DividirRuta(ruta);
  return doc;
}

std::vector<std::string> Temporales(const prueba::Carpeta& dir) {
  std::vector<std::string> v;
  for (const auto& e : std::filesystem::directory_iterator(dir.Ruta()))
    if (e.path().filename().string().rfind(".korvis-", 0) == 0) v.push_back(e.path().string());
  return v;
}

TEST(SalvadoSenal, LaSenalBorraElTemporalYDejaElArchivoViejo) {
  prueba::Carpeta dir;
  const std::string objetivo = dir / "objetivo.bmp";
  std::unique_ptr<DocumentoImagen> doc = Grande(objetivo);
  ASSERT_TRUE(doc);
  const std::vector<uint8_t> viejo = {'v', 'i', 'e', 'j', 'o'};
  for (int senal : kSenales) {
    SCOPED_TRACE(strsignal(senal));
    for (unsigned long ind : {0ul, 1ul}) {
      SCOPED_TRACE(ind == 0 ? "bitmap" : "raw");
      int interrumpidos = 0;
      for (int k = 0; k < kIntentos && interrumpidos == 0; ++k) {
        prueba::Escribir(objetivo, viejo);
        const pid_t hijo = fork();
        ASSERT_GE(hijo, 0);
        if (hijo == 0) {
          for (int s : kSenales) signal(s, SIG_DFL);
          const rlimit sinVolcado{0, 0};  // SIGQUIT and SIGABRT would dump core
          setrlimit(RLIMIT_CORE, &sinVolcado);
          const ResultadoSalvar r = doc->SalvarDib(nullptr, ind, [] { return true; });
          _exit(r.Bien() ? 0 : 1);
        }
        // Signalled as soon as its temporary file is there.
        int estado = 0;
        bool termino = false;
        while (Temporales(dir).empty()) {
          if (waitpid(hijo, &estado, WNOHANG) == hijo) {
            termino = true;
            break;
          }
        }
        if (!termino) {
          kill(hijo, senal);
          ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
        }
        if (WIFSIGNALED(estado)) {
          EXPECT_EQ(WTERMSIG(estado), senal);
          // Killed before the rename: the old file is intact.
          if (prueba::Leer(objetivo) == viejo) ++interrumpidos;
        } else {
          EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
        }
        EXPECT_EQ(Temporales(dir), std::vector<std::string>{});
        for (const std::string& t : Temporales(dir)) std::filesystem::remove(t);
      }
      EXPECT_GT(interrumpidos, 0) << "no trial was signalled during the write";
    }
  }
}

}  // namespace
}  // namespace korvis
