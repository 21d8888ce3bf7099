// The global methods of other tools, each in one flavour: ImageJ 1.53t's
// AutoThresholder or scikit-image 0.19.3, level for level. Each is a pure
// selection from the 256 counts of a histogram, held wide: any image up to
// 65535 × 65535 pixels, sums in 64 bits where 32 would overflow.
//
// Every level returned is the first WHITE level (Nivel, 0..256): ImageJ's t
// puts t in the dark class and becomes t + 1, scikit-image's `image > t`
// becomes floor(t) + 1, and 256 paints every pixel black. The conversion is
// ConvertirNivel's (registro.h). Where the reference tool gives up (an
// exception, −1, a logged "not found", NaN), each method returns the level
// its comment names; an empty histogram always gives a level too.
#pragma once

#include <cstdint>

#include "methods/registro.h"

namespace korvis {

// ImageJ flavour.
Nivel SeleccionHuang(const uint64_t histograma[256]);
Nivel SeleccionIsoData(const uint64_t histograma[256]);
Nivel SeleccionPredeterminadoIJ(const uint64_t histograma[256]);
Nivel SeleccionLi(const uint64_t histograma[256]);
Nivel SeleccionMedia(const uint64_t histograma[256]);
Nivel SeleccionErrorMinimoIter(const uint64_t histograma[256]);
Nivel SeleccionMinimo(const uint64_t histograma[256]);
Nivel SeleccionPercentil(const uint64_t histograma[256]);
Nivel SeleccionEntropiaRenyi(const uint64_t histograma[256]);
Nivel SeleccionShanbhag(const uint64_t histograma[256]);
Nivel SeleccionTriangulo(const uint64_t histograma[256]);
Nivel SeleccionYen(const uint64_t histograma[256]);
Nivel SeleccionOtsuIJ(const uint64_t histograma[256]);
Nivel SeleccionEntropiaKSWIJ(const uint64_t histograma[256]);
Nivel SeleccionMomentosIJ(const uint64_t histograma[256]);
Nivel SeleccionIntermodos(const uint64_t histograma[256]);

// scikit-image flavour.
Nivel SeleccionOtsuSK(const uint64_t histograma[256]);
Nivel SeleccionIsoDataSK(const uint64_t histograma[256]);
Nivel SeleccionLiSK(const uint64_t histograma[256]);
Nivel SeleccionMinimoSK(const uint64_t histograma[256]);
Nivel SeleccionTrianguloSK(const uint64_t histograma[256]);

}  // namespace korvis
