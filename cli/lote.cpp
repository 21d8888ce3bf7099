#include "cli/lote.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace korvis::cli {

bool EnLote(size_t total, unsigned hilos, const std::function<bool(size_t)>& trabajo) {
  std::atomic<size_t> siguiente{0};
  std::atomic<bool> todoBien{true};
  auto obrero = [&] {
    for (size_t i; (i = siguiente.fetch_add(1)) < total;)
      if (!trabajo(i)) todoBien = false;
  };
  const size_t n = std::max<size_t>(1, std::min<size_t>(hilos, total));
  std::vector<std::thread> otros;
  for (size_t k = 1; k < n; ++k) otros.emplace_back(obrero);
  obrero();
  for (auto& t : otros) t.join();
  return todoBien;
}

}  // namespace korvis::cli
