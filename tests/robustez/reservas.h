// The largest single memory request seen since the last reset: every
// operator new of the test program and every mmap call of the code linked
// into it (the pixel store maps large blocks directly).
#pragma once

#include <cstddef>

namespace korvis::prueba {

void ReiniciarReservas();
size_t MayorReserva();

}  // namespace korvis::prueba
