// A watchdog for the walk: a thread that ends the process with a failure
// when one step runs longer than the limit (a dialog nobody answers, a loop
// that never ends), printing the step, what it was doing and the seed.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace korvis::soak {

class Vigia {
 public:
  Vigia(std::chrono::seconds limite, uint64_t semilla);
  ~Vigia();
  Vigia(const Vigia&) = delete;
  Vigia& operator=(const Vigia&) = delete;

  // A step starts: `que` names it for the message.
  void Empieza(int paso, const std::string& que);
  void Termina();

 private:
  void Vigila();

  const std::chrono::seconds limite_;
  const uint64_t semilla_;
  std::mutex m_;
  std::condition_variable cv_;
  bool fin_ = false;
  bool enPaso_ = false;
  int paso_ = 0;
  std::string que_;
  std::chrono::steady_clock::time_point inicio_;
  std::thread hilo_;
};

}  // namespace korvis::soak
