#pragma once

#include "appkit/InputLine.h"
#include "graphics/Geometry.h"

namespace platform {

// Another application's drag, as the window server carries it for input from other processes.
// `beginOutsideDrag` stands for the drag's source: it puts the payload on the drag pasteboard,
// as a source does when its drag begins, and the left button goes down (in that application)
// where the pointer is. While the payload is carried, `moveOutsideDrag` moves the pointer with
// the button down (the global monitors see it, as they see every drag in another application)
// and carries the drag through `postDrag` to the window under the pointer; `dropOutsideDrag`
// drops it there and the button comes up. A drag begun while another is carried ends that one
// without a drop. Main thread only.
void beginOutsideDrag(const CarriedPayload& payload);
bool isCarryingOutsideDrag();
void moveOutsideDrag(Point onScreen);
// Whether a window took the drop; false also when nothing is carried.
bool dropOutsideDrag(Point onScreen);

}  // namespace platform
