#include "random/RandomSource.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace platform {
namespace {

class SystemRandomSource final : public RandomSource {
 public:
  double uniform(double low, double high) override {
    if (!(low < high)) return low;
    // The distribution leaves out its upper bound; the next double above `high` brings it in.
    std::uniform_real_distribution<double> distribution(
        low, std::nextafter(high, std::numeric_limits<double>::infinity()));
    return std::min(distribution(engine_), high);
  }

 private:
  std::mt19937_64 engine_{std::random_device{}()};
};

RandomSource* installed = nullptr;

}  // namespace

RandomSource& randomSource() {
  static SystemRandomSource system;
  return installed ? *installed : system;
}

ScopedRandomSource::ScopedRandomSource(RandomSource& source) : previous_(installed) {
  installed = &source;
}

ScopedRandomSource::~ScopedRandomSource() {
  installed = previous_;
}

}  // namespace platform
