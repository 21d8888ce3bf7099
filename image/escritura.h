// Writing a file whole or not at all: the pieces go in order to a temporary
// file in the target's folder, which is synced and then renamed over the
// target. On any failure the temporary file is removed and the target is left
// exactly as it was.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korvis {

using Pieza = std::span<const uint8_t>;

// True when every byte was written, flushed, synced and the rename succeeded.
bool EscribirArchivo(const std::string& ruta, std::span<const Pieza> piezas);

}  // namespace korvis
