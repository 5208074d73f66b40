#pragma once

namespace platform {

// Uniform random draws over closed ranges, as the platform's `random(in:)` gives them.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A value in low...high, both ends included.
  virtual double uniform(double low, double high) = 0;
};

// The process's source, which the system's code draws from: the machine's random device
// unless a ScopedRandomSource has replaced it. Main thread only.
RandomSource& randomSource();

// Makes `source` the process's source for the scope's lifetime (a scripted source in tests).
class ScopedRandomSource {
 public:
  explicit ScopedRandomSource(RandomSource& source);
  ~ScopedRandomSource();
  ScopedRandomSource(const ScopedRandomSource&) = delete;
  ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;

 private:
  RandomSource* previous_;
};

}  // namespace platform
