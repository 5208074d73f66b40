#pragma once

#include <optional>
#include <string>

#include "foundation/Date.h"

namespace platform {

// A date formatter with the fixed pattern "HH:mm": the local time of day as hours 00 to 23 and
// minutes, two ASCII digits each, whatever the locale. The time zone is the current one, read
// again at every call. A date outside the range the local calendar can break down gives none.
// Any thread, as long as nobody changes TZ meanwhile.
class HourMinuteFormatter {
 public:
  std::optional<std::string> string(Date date) const;
};

}  // namespace platform
