// Where large arrays come from: a thread keeps the mappings it released for
// its next arrays of the same size, following the sizes it uses now.
#include <gtest/gtest.h>

#include "comun/reserva_pixeles.h"

namespace korvis {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kEnElMonticulo = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kEnElMonticulo = true;
#else
constexpr bool kEnElMonticulo = false;
#endif
#else
constexpr bool kEnElMonticulo = false;
#endif

// After a larger array has filled what a thread keeps, a run of smaller
// arrays still gets the one mapping back, bytes as they were left (a new
// mapping would read as zeros), the oldest kept one given up for it.
TEST(ReservaPixeles, LoGuardadoSigueALoUltimoLiberado) {
  if (kEnElMonticulo) GTEST_SKIP() << "sanitizer builds keep every array on the checked heap";
  constexpr size_t kMiB = size_t(1) << 20;
  {
    PixelesPropios grande = ReservarPixeles(60 * kMiB);
    ASSERT_TRUE(grande);
    grande[0] = 1;
  }
  uint8_t* primera = nullptr;
  for (int vez = 0; vez < 3; ++vez) {
    PixelesPropios a = ReservarPixeles(8 * kMiB);
    ASSERT_TRUE(a);
    if (vez == 0) {
      primera = a.get();
      a[12345] = 0xA5;
    } else {
      EXPECT_EQ(a.get(), primera) << vez;
      EXPECT_EQ(a[12345], 0xA5) << vez;
    }
  }
}

}  // namespace
}  // namespace korvis
