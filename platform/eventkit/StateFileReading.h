#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace platform::eventkit {

// The bytes of a file that another process put into the desktop-state folder, read so that no
// such file can stall or flood the reader: only a regular file (a symbolic link to one counts),
// opened without waiting (a FIFO in its place cannot block the open), and at most `maxBytes`.
// Throws std::runtime_error with the reason otherwise; a missing file throws
// std::filesystem::filesystem_error (ENOENT). Any thread.
std::string readStateFile(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace platform::eventkit
