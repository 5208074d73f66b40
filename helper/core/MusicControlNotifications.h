#pragma once

namespace brimlet {

// Posted by the music buttons on the default notification centre, with no sender and no user
// info; the application delegate observes them and drives the now-playing service.
inline constexpr char orbyMusicTogglePlay[] = "orbyMusicTogglePlay";
inline constexpr char orbyMusicNext[] = "orbyMusicNext";
inline constexpr char orbyMusicPrev[] = "orbyMusicPrev";

}  // namespace brimlet
