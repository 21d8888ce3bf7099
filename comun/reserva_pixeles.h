// Where the pixel arrays of TDib (and the scores' distance maps) come from.
// Small arrays are ordinary heap blocks; large ones get their own anonymous
// mapping (transparent huge pages where offered: far fewer page faults on
// first touch), each thread keeps the last few it released for its next
// image of the same size, and the process keeps one larger than those.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace korvis {

// Gives back an array of `bytes` bytes to where ReservarPixeles took it.
struct LiberarPixeles {
  size_t bytes = 0;
  void operator()(uint8_t* p) const;
};
using PixelesPropios = std::unique_ptr<uint8_t[], LiberarPixeles>;

// An uninitialised array of `bytes` bytes, or null when it cannot be had:
// refused beforehand when it is larger than what the process may still take
// (comun/memoria.h), so that the caller can say "Memoria insuficiente".
PixelesPropios ReservarPixeles(size_t bytes);

// Whether a pixel-sized block of `bytes` that is not a store of its own (a
// whole file made in memory) may be taken now, by the same check.
bool CabeOtroBloque(size_t bytes);

}  // namespace korvis
