#pragma once

namespace brimlet {

// Opens /dev/null, for reading only, on each of descriptors 0, 1 and 2 that is not open, so
// that nothing opened later takes its number: a closed standard input then reads as an end of
// input, and writes to a closed standard output or error fail as writes to a closed pipe do.
// Call it first, before anything opens a descriptor.
void openClosedStandardDescriptors();

}  // namespace brimlet
