#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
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

// Values are of any type: std::string, double, int, Number, ByteBuffer, or anything else.
using InfoDictionary = std::map<std::string, std::any>;
using ByteBuffer = std::vector<std::uint8_t>;

// The queue argument is the queue to call back on; callers pass the main loop.
using SendCommandFunction = void(int command, std::any options);  // empty options: none
using GetNowPlayingInfoFunction = void(RunLoop& queue,
                                       std::function<void(std::any information)> completion);
using RegisterForNowPlayingNotificationsFunction = void(RunLoop& queue);

}  // namespace mediaremote
}  // namespace platform
