#include "core/CommandDecoder.h"

#include <nlohmann/json.hpp>

#include <variant>

#include "foundation/JsonReading.h"

namespace brimlet {
namespace {

using nlohmann::json;

// Commands need three levels; the rest leaves room for keys the host adds and we ignore.
constexpr int kMaxNestingDepth = 512;

std::optional<json> parseSingleObject(std::string_view line) {
  // The parser reads a NUL byte as the end of its input, which would pass text after the
  // object; a raw NUL is never valid JSON anyway.
  if (line.find('\0') != std::string_view::npos) return std::nullopt;
  auto document = platform::readJson(line, kMaxNestingDepth);
  auto* object = std::get_if<json>(&document);
  if (!object || !object->is_object()) return std::nullopt;
  return std::move(*object);
}

// A member that is absent or null has no value; one of the wrong type fails the line.
const json* memberValue(const json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

bool readString(const json& object, const char* key, std::optional<std::string>& out) {
  const json* value = memberValue(object, key);
  if (!value) return true;
  if (!value->is_string()) return false;
  out = value->get_ref<const std::string&>();
  return true;
}

// An unknown name fails just like a wrong type: fromRaw gives no value and the last line returns
// false. A null member returns earlier with true.
template <class E>
bool readEnum(const json& object, const char* key, std::optional<E> (*fromRaw)(std::string_view),
              std::optional<E>& out) {
  const json* value = memberValue(object, key);
  if (!value) return true;
  if (!value->is_string()) return false;
  out = fromRaw(value->get_ref<const std::string&>());
  return out.has_value();
}

bool readRequiredString(const json& object, const char* key, std::string& out) {
  std::optional<std::string> value;
  // readString() accepts an absent member, so the second test is what makes it required. An empty
  // string still passes.
  if (!readString(object, key, value) || !value) return false;
  out = std::move(*value);
  return true;
}

std::optional<TaskSummary> decodeTask(const json& element) {
  if (!element.is_object()) return std::nullopt;
  TaskSummary task;
  if (!readRequiredString(element, "id", task.id) ||
      !readRequiredString(element, "title", task.title) ||
      !readRequiredString(element, "status", task.status))
    return std::nullopt;
  if (const json* progress = memberValue(element, "progress")) {
    if (!progress->is_number()) return std::nullopt;
    // Any JSON number is accepted and converted, so an integer 1 becomes 1.0.
    task.progress = progress->get<double>();
  }
  return task;
}

bool readTasks(const json& object, std::optional<std::vector<TaskSummary>>& out) {
  const json* value = memberValue(object, "tasks");
  if (!value) return true;
  if (!value->is_array()) return false;
  // The list is built apart and handed over only when every element has decoded. An empty array
  // gives an empty list, while an absent member leaves no list.
  std::vector<TaskSummary> tasks;
  tasks.reserve(value->size());
  for (const json& element : *value) {
    auto task = decodeTask(element);
    if (!task) return false;
    tasks.push_back(std::move(*task));
  }
  out = std::move(tasks);
  return true;
}

}  // namespace

std::optional<IncomingCommand> decodeCommand(std::string_view line) {
  const auto document = parseSingleObject(line);
  if (!document) return std::nullopt;
  const json& object = *document;

  std::optional<HelperCommandType> type;
  // The second test catches a missing or null type, which readEnum() lets through.
  if (!readEnum(object, "type", helperCommandTypeFromRaw, type) || !type) return std::nullopt;
  IncomingCommand command;
  command.type = *type;
  // Reading stops at the first fault, and the partly filled command is then dropped.
  const bool valid = readString(object, "sessionId", command.sessionId) &&
                     readEnum(object, "intent", overlayIntentFromRaw, command.intent) &&
                     readEnum(object, "phase", overlayPhaseFromRaw, command.phase) &&
                     readEnum(object, "kind", helperResultKindFromRaw, command.kind) &&
                     readString(object, "prompt", command.prompt) &&
                     readString(object, "message", command.message) &&
                     readTasks(object, command.tasks) &&
                     readString(object, "currentTaskId", command.currentTaskId);
  if (!valid) return std::nullopt;
  return command;
}

}  // namespace brimlet
