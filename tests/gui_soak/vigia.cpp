#include "vigia.h"

#include <cstdio>
#include <cstdlib>

namespace korvis::soak {

Vigia::Vigia(std::chrono::seconds limite, uint64_t semilla)
    : limite_(limite), semilla_(semilla), hilo_([this] { Vigila(); }) {}

Vigia::~Vigia() {
  {
    std::lock_guard<std::mutex> l(m_);
    fin_ = true;
  }
  cv_.notify_all();
  hilo_.join();
}

void Vigia::Empieza(int paso, const std::string& que) {
  std::lock_guard<std::mutex> l(m_);
  enPaso_ = true;
  paso_ = paso;
  que_ = que;
  inicio_ = std::chrono::steady_clock::now();
}

void Vigia::Termina() {
  std::lock_guard<std::mutex> l(m_);
  enPaso_ = false;
}

void Vigia::Vigila() {
  std::unique_lock<std::mutex> l(m_);
  while (!fin_) {
    cv_.wait_for(l, std::chrono::milliseconds(200));
    if (enPaso_ && std::chrono::steady_clock::now() - inicio_ > limite_) {
      std::fprintf(stderr,
                   "WATCHDOG: step %d (%s) still running after %lld s; replay with "
                   "KORVIS_SOAK_SEED=%llu\n",
                   paso_, que_.c_str(), static_cast<long long>(limite_.count()),
                   static_cast<unsigned long long>(semilla_));
      std::fflush(stderr);
      std::_Exit(3);
    }
  }
}

}  // namespace korvis::soak
