/*
 * Turns an optional progress into badge text and a bar fraction, with one shared test guarding
 * both.
 */
#include "views/TaskProgress.h"

#include <algorithm>
#include <cmath>

namespace brimlet {
namespace {

// NaN compares false, so it has no progress either.
bool hasPositiveProgress(std::optional<double> progress) {
  return progress && *progress > 0;
}

}  // namespace

std::string taskBadgeText(std::optional<double> progress) {
  if (!hasPositiveProgress(progress)) return "LIVE";
  // Capping before the cast keeps even infinity within range. A small positive value such as 0.004
  // gives "0%", not "LIVE".
  const auto percent = static_cast<long>(std::trunc(std::min(*progress, 1.0) * 100));
  return std::to_string(percent) + "%";
}

double taskProgressFraction(std::optional<double> progress) {
  if (!hasPositiveProgress(progress)) return 0.72;
  return std::min(*progress, 1.0);
}

}  // namespace brimlet
