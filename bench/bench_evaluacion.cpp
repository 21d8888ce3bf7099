// The scores of a result against a reference: a generated page and a result
// with ragged edges and speckle (bench/pagina.h), sides 1024, 4096, 8192, one
// thread and all cores. Weights are given as arrays, made beforehand and not
// timed (except in Evaluacion/pesos). Bytes processed = the two images' bytes
// (2 x side^2), so the GB/s column is pair bytes per second.
//   Evaluacion/par         prepare the reference and score the result: every
//                          score from the two images in memory
//   Evaluacion/referencia  the reference alone (bits, NUBN, contour distances,
//                          weight totals)
//   Evaluacion/resultado   one result against a prepared reference (what a
//                          comparison of many methods pays per method)
//   Evaluacion/pesos       the weights made from the reference (bytes = side^2)
// Names: Evaluacion/<kernel>/<side>/<threads>. par, referencia and resultado
// make one reference before they time: the first reference of a process
// takes memory fresh to it (at 8192^2, 256 MiB of distances), whose first
// touch a virtual machine may make several times dearer than the work; the
// figures are the cost of each further pair, as a batch pays it.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <thread>

#include "bench/pagina.h"
#include "evaluacion/pesos.h"
#include "evaluacion/referencia.h"

namespace {

using korvis::evaluacion::MapasPesos;
using korvis::evaluacion::Plano;
using korvis::evaluacion::PlanoArribaAbajo;
using korvis::evaluacion::Referencia;

struct Par {
  std::vector<uint8_t> verdad, resultado;
  MapasPesos pesos;
};

const Par& ParDe(uint32_t lado) {
  static std::map<uint32_t, std::unique_ptr<Par>> cache;
  auto& p = cache[lado];
  if (!p) {
    p = std::make_unique<Par>();
    p->verdad = korvis::bench::Pagina(lado);
    p->resultado = korvis::bench::ResultadoPagina(p->verdad, lado);
    p->pesos = korvis::evaluacion::GenerarPesos(PlanoArribaAbajo(p->verdad.data(), lado, lado, lado),
                                                std::thread::hardware_concurrency());
  }
  return *p;
}

Plano PlanoDe(const std::vector<uint8_t>& v, uint32_t lado) { return PlanoArribaAbajo(v.data(), lado, lado, lado); }

// One reference made and scored, untimed (see above).
void Calentar(const Par& par, uint32_t lado, unsigned hilos) {
  const Referencia ref(PlanoDe(par.verdad, lado), par.pesos.Vista(), hilos);
  benchmark::DoNotOptimize(ref.Puntuar(PlanoDe(par.resultado, lado), hilos));
}

void Par2(benchmark::State& st, uint32_t lado) { st.SetBytesProcessed(int64_t(st.iterations()) * 2 * lado * lado); }

void Etiqueta(benchmark::State& st, const korvis::evaluacion::Puntuaciones& p) {
  const auto v = [](const korvis::evaluacion::Valor& x) { return x ? std::to_string(*x) : std::string("-"); };
  st.SetLabel("FM " + v(p.fmeasure) + " pFM " + v(p.pseudoFmeasure) + " DRD " + v(p.drd) + " MPM " + v(p.mpm));
}

void BM_EvaluarPar(benchmark::State& st) {
  const uint32_t lado = uint32_t(st.range(0));
  const unsigned hilos = unsigned(st.range(1));
  const Par& par = ParDe(lado);
  Calentar(par, lado, hilos);
  korvis::evaluacion::Puntuaciones p;
  for (auto _ : st) {
    const Referencia ref(PlanoDe(par.verdad, lado), par.pesos.Vista(), hilos);
    p = ref.Puntuar(PlanoDe(par.resultado, lado), hilos);
    benchmark::DoNotOptimize(p);
  }
  Etiqueta(st, p);
  Par2(st, lado);
}

void BM_PrepararReferencia(benchmark::State& st) {
  const uint32_t lado = uint32_t(st.range(0));
  const unsigned hilos = unsigned(st.range(1));
  const Par& par = ParDe(lado);
  Calentar(par, lado, hilos);
  for (auto _ : st) {
    const Referencia ref(PlanoDe(par.verdad, lado), par.pesos.Vista(), hilos);
    benchmark::DoNotOptimize(ref.DistanciaTotal());
  }
  Par2(st, lado);
}

void BM_PuntuarResultado(benchmark::State& st) {
  const uint32_t lado = uint32_t(st.range(0));
  const unsigned hilos = unsigned(st.range(1));
  const Par& par = ParDe(lado);
  const Referencia ref(PlanoDe(par.verdad, lado), par.pesos.Vista(), hilos);
  korvis::evaluacion::Puntuaciones p;
  for (auto _ : st) {
    p = ref.Puntuar(PlanoDe(par.resultado, lado), hilos);
    benchmark::DoNotOptimize(p);
  }
  Etiqueta(st, p);
  Par2(st, lado);
}

void BM_GenerarPesos(benchmark::State& st) {
  const uint32_t lado = uint32_t(st.range(0));
  const unsigned hilos = unsigned(st.range(1));
  const Par& par = ParDe(lado);
  for (auto _ : st) {
    const MapasPesos m = korvis::evaluacion::GenerarPesos(PlanoDe(par.verdad, lado), hilos);
    benchmark::DoNotOptimize(m.recall.data());
  }
  st.SetBytesProcessed(int64_t(st.iterations()) * lado * lado);
}

void PorLadoEHilos(benchmark::internal::Benchmark* b) {
  const int64_t todos = std::max(1u, std::thread::hardware_concurrency());
  for (int64_t lado : {1024, 4096, 8192}) {
    b->Args({lado, 1});
    if (todos > 1) b->Args({lado, todos});
  }
  b->UseRealTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  using benchmark::RegisterBenchmark;
  PorLadoEHilos(RegisterBenchmark("Evaluacion/par", BM_EvaluarPar));
  PorLadoEHilos(RegisterBenchmark("Evaluacion/referencia", BM_PrepararReferencia));
  PorLadoEHilos(RegisterBenchmark("Evaluacion/resultado", BM_PuntuarResultado));
  PorLadoEHilos(RegisterBenchmark("Evaluacion/pesos", BM_GenerarPesos)->Iterations(1));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
