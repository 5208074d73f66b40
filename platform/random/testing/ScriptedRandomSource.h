#pragma once

#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "random/RandomSource.h"
#include "runloop/Check.h"

namespace platform::fixtures {

// A random source that a test scripts by range: a draw over low...high takes the next fraction
// f scripted for exactly that range and returns low + f·(high − low); a range with nothing
// left takes the fallback fraction (0.5 unless set). Every draw is recorded. Main thread only.
//
//   ScriptedRandomSource random;
//   ScopedRandomSource scope(random);
//   random.script(0, 1, {0.1});       // the next draw over 0...1 gives 0.1
//   random.script(2.5, 5.5, {0, 1});  // then 2.5, then 5.5
class ScriptedRandomSource final : public RandomSource {
 public:
  struct Draw {
    double low;
    double high;
    double value;
  };

  void script(double low, double high, std::initializer_list<double> fractions) {
    auto& queue = scripts_[{low, high}];
    for (double f : fractions) {
      PLATFORM_CHECK(f >= 0 && f <= 1);
      queue.push_back(f);
    }
  }
  void setFallbackFraction(double fraction) {
    PLATFORM_CHECK(fraction >= 0 && fraction <= 1);
    fallback_ = fraction;
  }

  double uniform(double low, double high) override {
    double fraction = fallback_;
    auto& queue = scripts_[{low, high}];
    if (!queue.empty()) {
      fraction = queue.front();
      queue.erase(queue.begin());
    }
    const double value = low + fraction * (high - low);
    draws_.push_back({low, high, value});
    return value;
  }

  const std::vector<Draw>& draws() const { return draws_; }
  // The draws made over exactly low...high, in order.
  std::vector<Draw> drawsOver(double low, double high) const {
    std::vector<Draw> matching;
    for (const Draw& d : draws_)
      if (d.low == low && d.high == high) matching.push_back(d);
    return matching;
  }

 private:
  std::map<std::pair<double, double>, std::vector<double>> scripts_;
  double fallback_ = 0.5;
  std::vector<Draw> draws_;
};

}  // namespace platform::fixtures
