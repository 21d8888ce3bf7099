// The file formats a result can be written in: the 8-bit bitmap and raw
// bytes as the save command writes them, and 1-bit PBM, PNG and TIFF for
// binary pictures (a value of 128 or more white, anything else black).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "image/dib.h"

namespace korvis {

enum class FormatoSalida { Bmp, Raw, Pbm, Png, Tiff };

// "bmp", "raw", "pbm", "png", "tif"; nothing for any other name.
std::optional<FormatoSalida> FormatoSalidaDeNombre(std::string_view nombre);
// By the extension of `ruta`, in any case: .bmp .raw .pbm .png .tif .tiff;
// any other extension, or none, is a bitmap.
FormatoSalida FormatoSalidaDeRuta(std::string_view ruta);
// The extension results of this format are named with (".bmp", ".tif", ...).
const char* ExtensionDe(FormatoSalida formato);

// Why results cannot be written in `formato` here (its library cannot be
// opened), or null.
const char* FormatoNoDisponible(FormatoSalida formato);

// Writes the first `columnas` x `filas` image pixels of `dib` (the whole
// store for a bitmap) to `ruta`, whole or not at all.
bool EscribirEnFormato(const std::string& ruta, const TDib& dib, uint32_t columnas, uint32_t filas,
                       FormatoSalida formato);
// The same to an open descriptor (standard output): every byte, in order.
bool EscribirEnFormato(int fd, const TDib& dib, uint32_t columnas, uint32_t filas, FormatoSalida formato);

}  // namespace korvis
