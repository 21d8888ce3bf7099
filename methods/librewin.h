// The sixteen threshold-selection methods.
//
// Each takes a block of `alto` rows of exactly `ancho` 8-bit grey levels, one
// row after the other with nothing between them, and returns a grey level t:
// binarizing then makes every pixel >= t white (255) and every other pixel
// black (0). So t is the first *white* level, where most libraries return the
// last dark one. No method fails: every call returns a level, for any
// `alto`, `ancho` from 0 to 65535.
#pragma once

#include <cstdint>

// Grey-level probabilities of the image last processed by an entropy method
// (EntropiaPun1, EntropiaPun2, EntropiaKSW, EntropiaJB). Each of those writes
// all 256 entries before reading any; nothing else touches it. One copy per
// thread, so methods running in different threads never share it.
extern thread_local double prob[256];

uint8_t BIN_Ptile(const uint8_t* pixeles, uint16_t alto, uint16_t ancho, double porcentaje);
uint8_t BIN_Otsu(const uint8_t* pixeles, uint16_t alto, uint16_t ancho);
uint8_t BIN_VarianzaContinua(const uint8_t* pixeles, uint16_t alto, uint16_t ancho);
uint8_t BIN_Iterativo(const uint8_t* pixeles, uint16_t alto, uint16_t ancho);
uint8_t BIN_Concavidad(const uint8_t* pixeles, uint16_t alto, uint16_t ancho);
uint8_t BIN_ConcavModificada(const uint8_t* pixeles, uint16_t alto, uint16_t ancho);
uint8_t BIN_ErrorMinimo(const uint8_t* pixeles, uint16_t alto, uint16_t ancho);
uint8_t BIN_Momentos(const uint8_t* pixeles, uint16_t alto, uint16_t ancho);
uint8_t BIN_EntropiaPun1(const uint8_t* pixeles, uint16_t alto, uint16_t ancho);
uint8_t BIN_EntropiaPun2(const uint8_t* pixeles, uint16_t alto, uint16_t ancho);
uint8_t BIN_EntropiaKSW(const uint8_t* pixeles, uint16_t alto, uint16_t ancho);
uint8_t BIN_EntropiaJB(const uint8_t* pixeles, uint16_t alto, uint16_t ancho);
uint8_t BIN_Coocurrencia(const uint8_t* pixeles, uint16_t alto, uint16_t ancho);
uint8_t BIN_ScatterPlot(const uint8_t* pixeles, uint16_t alto, uint16_t ancho);
uint8_t BIN_DeraviPalC(const uint8_t* pixeles, uint16_t alto, uint16_t ancho);
uint8_t BIN_DeraviPalJ(const uint8_t* pixeles, uint16_t alto, uint16_t ancho);
