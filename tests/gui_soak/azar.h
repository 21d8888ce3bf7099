// The walk's one source of chance: every choice comes from this generator,
// so a seed replays the whole walk.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace korvis::soak {

class Azar {
 public:
  explicit Azar(uint64_t semilla) : gen_(semilla) {}

  // An integer in [a, b].
  int Entre(int a, int b) { return std::uniform_int_distribution<int>(a, b)(gen_); }
  // True with probability p.
  bool Moneda(double p) { return std::bernoulli_distribution(p)(gen_); }
  // An index drawn with the given weights.
  size_t Ponderado(const std::vector<double>& pesos) {
    return std::discrete_distribution<size_t>(pesos.begin(), pesos.end())(gen_);
  }
  template <class T>
  const T& Uno(const std::vector<T>& v) {
    return v[size_t(Entre(0, int(v.size()) - 1))];
  }

 private:
  std::mt19937_64 gen_;
};

}  // namespace korvis::soak
