#pragma once

#include <algorithm>
#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace platform {

class RunLoop;

// The values of the private MediaRemote framework, as its callers see them. The framework is
// loaded at run time (Bundle::load) and its functions looked up by name with these signatures.
namespace mediaremote {

// A number object of an information dictionary (an integer, a float or a truth value).
class Number {
 public:
  explicit Number(double value) : value_(value) {}
  explicit Number(long long value) : value_(value) {}
  explicit Number(bool value) : value_(value) {}
  double doubleValue() const {
    return std::visit([](auto v) { return static_cast<double>(v); }, value_);
  }

 private:
  std::variant<double, long long, bool> value_;
};

// Bytes as the framework's data objects hold them: immutable, and shared by every copy, so that
// a dictionary handed from thread to thread, or kept, never copies megabytes of artwork. Any
// thread.
class ByteBuffer {
 public:
  using value_type = std::uint8_t;
  using const_iterator = const std::uint8_t*;
  using iterator = const_iterator;

  ByteBuffer() = default;
  explicit ByteBuffer(std::vector<std::uint8_t> bytes)
      : bytes_(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes))) {}
  ByteBuffer(std::initializer_list<std::uint8_t> bytes)
      : ByteBuffer(std::vector<std::uint8_t>(bytes)) {}

  std::span<const std::uint8_t> bytes() const {
    return bytes_ ? std::span<const std::uint8_t>(*bytes_) : std::span<const std::uint8_t>();
  }
  std::size_t size() const { return bytes().size(); }
  bool empty() const { return size() == 0; }
  const_iterator begin() const { return bytes().data(); }
  const_iterator end() const { return begin() + size(); }

  // The same bytes; copies of one buffer compare without reading them.
  friend bool operator==(const ByteBuffer& a, const ByteBuffer& b) {
    return a.bytes_ == b.bytes_ || std::ranges::equal(a.bytes(), b.bytes());
  }

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
};

// Values are of any type: std::string, double, int, Number, ByteBuffer, or anything else.
using InfoDictionary = std::map<std::string, std::any>;

// The queue argument is the queue to call back on; callers pass the main loop.
using SendCommandFunction = void(int command, std::any options);  // empty options: none
using GetNowPlayingInfoFunction = void(RunLoop& queue,
                                       std::function<void(std::any information)> completion);
using RegisterForNowPlayingNotificationsFunction = void(RunLoop& queue);

}  // namespace mediaremote
}  // namespace platform
