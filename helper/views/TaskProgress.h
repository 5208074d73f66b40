#pragma once

#include <optional>
#include <string>

namespace brimlet {

// How a task chip reads a host task. Any thread.

// "LIVE" without a positive progress (absent, zero, negative or NaN); otherwise the progress,
// capped at 1, as a whole percentage truncated toward zero: 0.999 is "99%", 1.7 is "100%".
std::string taskBadgeText(std::optional<double> progress);

// The share of the progress bar that is filled: 0.72 without a positive progress, 1 past 1,
// else the progress itself. The badge and the bar agree on what counts as no progress.
double taskProgressFraction(std::optional<double> progress);

}  // namespace brimlet
