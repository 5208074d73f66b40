#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

#include "graphics/Geometry.h"

namespace platform {

// The stand-ins describe machine-wide state (screens, windows) in JSON files of the
// desktop-state folder. Each query reads its file afresh, so a test or a tool changes the
// world by rewriting the file.
//
// Any thread.
//
// Numbers JSON cannot write are given as {"$float": "nan"}, {"$float": "inf"} or
// {"$float": "-inf"}; anywhere a number is read, such an object reads as that number.

// The parsed file `name` of the desktop-state folder, or nullopt when there is no such file.
// Throws std::runtime_error naming the file when it cannot be read, is no regular file (a FIFO
// or a device: see StateFile.h), is larger than `kLargestStateFile`, does not parse or nests
// deeper than 64 levels.
std::optional<nlohmann::json> readDescriptionFile(std::string_view name);

// `value` as a number (see above), or nullopt when it is no number.
std::optional<double> describedNumber(const nlohmann::json& value);

// [x, y, width, height] of numbers as a rectangle, or nullopt when `value` has another shape.
std::optional<Rect> describedRect(const nlohmann::json& value);

}  // namespace platform
