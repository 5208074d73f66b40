#pragma once

#include "core/IncomingCommand.h"

namespace brimlet {

class StdioBridge;

// Receives what the bridge reads. The bridge holds its delegate without owning it (give it a
// platform::WeakPtr). Both calls arrive on the main thread.
class StdioBridgeDelegate {
 public:
  virtual ~StdioBridgeDelegate() = default;
  // One decoded command, one main-thread turn each, in arrival order.
  virtual void stdioBridgeDidReceive(StdioBridge& bridge, const IncomingCommand& command) = 0;
  // Standard input has ended; comes after every command read before the end.
  virtual void stdioBridgeInputDidClose(StdioBridge& bridge) = 0;
};

}  // namespace brimlet
