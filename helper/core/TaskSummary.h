#pragma once

#include <optional>
#include <string>

namespace brimlet {

// One of the host's tasks as "updateTasks" carries it. Decoded from the wire, never encoded;
// travels on into the overlay model and the task chips. A plain value: any thread.
struct TaskSummary {
  std::string id;
  std::string title;
  std::string status;  // free text; only "running" means anything to Brimlet
  std::optional<double> progress{};

  // Only the exact status "running" runs; any other status, empty included, is finished.
  bool isRunning() const { return status == "running"; }
  bool operator==(const TaskSummary&) const = default;
};

}  // namespace brimlet
