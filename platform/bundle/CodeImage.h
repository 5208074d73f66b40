#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace platform {

// The functions that a loaded executable provides, by name: what looking up a symbol of a
// framework yields here. A name defined with another signature than the one asked for is
// not found, rather than called through the wrong type. Any thread once built.
class CodeImage {
 public:
  template <class Signature>
  void define(std::string name, std::function<Signature> function) {
    symbols_[std::move(name)] = std::move(function);
  }

  // Empty when the name is missing or has another signature.
  template <class Signature>
  std::function<Signature> lookup(std::string_view name) const {
    const auto it = symbols_.find(name);
    if (it == symbols_.end()) return {};
    const auto* function = std::any_cast<std::function<Signature>>(&it->second);
    return function ? *function : std::function<Signature>();
  }

 private:
  std::map<std::string, std::any, std::less<>> symbols_;
};

}  // namespace platform
