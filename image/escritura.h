// Saving a file. A regular file is written whole or not at all: the pieces go
// in order to a temporary file in the target's folder, which is renamed over
// the target; on any failure the temporary file is removed and the target is
// left exactly as it was, also when the process is ended by SIGINT, SIGTERM,
// SIGHUP, SIGQUIT or an abort meanwhile. What the target names decides the rest:
//  - a symbolic link is followed, and the file it names is the target;
//  - a device or a FIFO is written directly (a FIFO only when it has a reader);
//  - a folder, a socket, or a file the caller may not write is refused;
//  - a file with several hard links, or in a folder where no temporary file
//    can be made, is rewritten in place, its new size reserved first so that
//    a full disk is found before the old content is touched (the one case
//    that is not whole-or-nothing);
//  - a replaced file keeps its owner, group and permissions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace korvis {

using Pieza = std::span<const uint8_t>;

// True when every byte was written (and, for an existing file, synced to disk).
bool EscribirArchivo(const std::string& ruta, std::span<const Pieza> piezas);

// For pieces made as they are written: preparar(k) runs on the writing thread
// just before piece k goes out and says how many pieces from k on are then
// ready to go out together (at least 1). Everything else is EscribirArchivo's.
using PrepararPiezas = std::function<size_t(size_t k)>;
bool EscribirArchivo(const std::string& ruta, std::span<const Pieza> piezas,
                     const PrepararPiezas& preparar);

// For pieces that can be made straight into their place in the file:
// llenar(k, destino) writes piece k's bytes (as many as the piece holds) at
// destino. A new or replaced regular file of at least kMinimoMapeado bytes,
// on a file system in memory (tmpfs) that reserves its blocks, is written through a shared
// mapping: llenar makes every piece, several at once on the pool's threads,
// in any order, and preparar is not called. Otherwise the pieces go out as
// the overload above writes them (preparar, then the piece's own bytes) and
// llenar is not called; or, when a reservation fails part-way, llenar has
// made some pieces before the write road starts again from the first piece,
// so preparar must give the right bytes after llenar too (as making a piece
// in place and then preparing it does). Either way the same bytes reach the file, with the
// same whole-or-nothing rules; a mapped write that faults (an I/O error, the
// file cut short by someone else) is a failed save, not a crash.
using LlenarPieza = std::function<void(size_t k, uint8_t* destino)>;
inline constexpr size_t kMinimoMapeado = size_t(8) << 20;
bool EscribirArchivo(const std::string& ruta, std::span<const Pieza> piezas,
                     const PrepararPiezas& preparar, const LlenarPieza& llenar);

// A save begun before its bytes are known, for a caller that knows early
// about how large its file will be: the target looked at, the temporary file
// made beside it and `total` bytes of blocks reserved on a thread of its own
// while the caller still reads and computes. Empty where that does not apply
// (less than kMinimoMapeado bytes, a target that is not written whole or not
// at all, a folder not in memory) or cannot be done; the save then does everything itself. Dropped
// unused, it removes its temporary file.
struct SalvadoPreparado;
std::shared_ptr<SalvadoPreparado> PrepararSalvado(const std::string& ruta, size_t total);
// EscribirArchivo with llenar, going on from `preparado` when it was made for
// `ruta` (of any size: a reservation of another size is begun again) and not
// used yet; without it, or for another name, as the overload above.
bool EscribirArchivo(const std::string& ruta, std::span<const Pieza> piezas,
                     const PrepararPiezas& preparar, const LlenarPieza& llenar,
                     SalvadoPreparado* preparado);

// Writes the pieces to an open descriptor (standard output), every byte.
bool EscribirDescriptor(int fd, std::span<const Pieza> piezas);

}  // namespace korvis
