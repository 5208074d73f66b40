#include "foundation/JsonReading.h"

#include <cstddef>
#include <string>

namespace platform {
namespace {

using nlohmann::json;

// Follows the nesting and nothing else. Unlike a parse callback, whose discarded values make
// the parser search the enclosing container at every value's end, it costs the same for every
// element, so a long array stays linear.
class NestingCheck final : public json::json_sax_t {
 public:
  explicit NestingCheck(int maxDepth) : maxDepth_(maxDepth) {}

  bool tooDeep() const { return tooDeep_; }

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(json::number_integer_t) override { return true; }
  bool number_unsigned(json::number_unsigned_t) override { return true; }
  bool number_float(json::number_float_t, const json::string_t&) override { return true; }
  bool string(json::string_t&) override { return true; }
  bool binary(json::binary_t&) override { return true; }
  bool start_object(std::size_t) override { return open(); }
  bool key(json::string_t&) override { return true; }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const json::exception&) override {
    return false;
  }

 private:
  bool open() {
    tooDeep_ = ++depth_ > maxDepth_;
    return !tooDeep_;  // stop at once: nothing deeper is read
  }
  bool close() {
    --depth_;
    return true;
  }

  int maxDepth_;
  int depth_ = 0;
  bool tooDeep_ = false;
};

}  // namespace

std::variant<json, JsonReadingFault> readJson(std::string_view text, int maxDepth) {
  NestingCheck check(maxDepth);
  const bool wellFormed = json::sax_parse(text.begin(), text.end(), &check);
  if (check.tooDeep()) return JsonReadingFault::tooDeep;
  if (!wellFormed) return JsonReadingFault::malformed;
  json document = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return JsonReadingFault::malformed;
  return document;
}

}  // namespace platform
