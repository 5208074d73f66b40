#pragma once

#include "observation/Animation.h"

namespace brimlet::springs {

// The springs of the overlay's phase changes, by response (seconds) and damping fraction.
inline const platform::Animation activate = platform::Animation::spring(0.5, 0.82);
inline const platform::Animation deactivate = platform::Animation::spring(0.3, 1.0);
inline const platform::Animation show = platform::Animation::spring(0.44, 0.86);
inline const platform::Animation recording = platform::Animation::spring(0.42, 0.82);
inline const platform::Animation processing = platform::Animation::spring(0.42, 0.86);
inline const platform::Animation collapseToCompact = platform::Animation::spring(0.32, 0.92);
inline const platform::Animation result = platform::Animation::spring(0.4, 0.9);
// Back to the alive island: after a session, and out of the expanded panel.
inline const platform::Animation toAlive = platform::Animation::spring(0.36, 0.88);
inline const platform::Animation expand = platform::Animation::spring(0.4, 0.85);
inline const platform::Animation screenProfile = platform::Animation::spring(0.34, 0.88);

}  // namespace brimlet::springs
