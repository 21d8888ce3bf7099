// The largest mmap the code under test asked for since the last reset. The
// pixel store maps large blocks itself, out of libFuzzer's -malloc_limit_mb
// view; targets linked with --wrap=mmap (mapeos.cpp) record every such call.
#pragma once

#include <cstddef>

namespace korvis::fuzz {

void ReiniciarMapeos();
size_t MayorMapeo();

}  // namespace korvis::fuzz
