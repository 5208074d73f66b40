/*
 * Feeds single lines to decodeCommand and compares the whole result with a table. A good line
 * becomes an IncomingCommand in which absent and null members have no value; a faulty one gives no
 * command at all, never a partial one. Unknown keys are skipped, but a known key must have the
 * right type and a permitted value even on a command that does not use it. The table also limits
 * nesting, and a separate test shows that a long line is not a fault.
 */
#include "core/CommandDecoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace brimlet {
namespace {

// One line and its complete outcome. Since commands are compared as a whole, a member the row
// leaves out must also be unset in the result, so a decoder that fills in a default fails here.
struct DecodeCase {
  const char* name;
  std::string line;
  std::optional<IncomingCommand> expected;  // none: the line must fail
};

// Builds a valid activate command with that many arrays under a key the decoder does not know.
// nested(2) gives {"type":"activate","extra":[[]]}. Only the depth can make such a line fail: 64
// must pass and 100000 must be refused without exhausting the stack.
std::string nested(int depth) {
  return R"({"type":"activate","extra":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

const std::vector<DecodeCase>& decodeCases() {
  using T = HelperCommandType;
  // Built once, on the first call, and handed out by reference. Rows holding a NUL byte give
  // std::string an explicit length, because the constructor from a plain literal stops at the
  // first NUL: the 19 characters of the activate object plus the NUL make 20. An empty task list
  // and a null one are different outcomes, a list with no entries against no list. Progress 1e400
  // is valid JSON but exceeds the largest double, about 1.8e308, so the line fails instead of
  // yielding infinity.
  static const std::vector<DecodeCase> cases = {
      {"bare command", R"({"type":"activate"})", IncomingCommand{.type = T::activate}},
      {"white space between tokens", "{ \"type\" :\t\"hide\" }", IncomingCommand{.type = T::hide}},
      {"unknown keys ignored at both levels",
       R"({"type":"updateTasks","x":{"y":[1,null]},"tasks":[{"id":"a","title":"A","status":"s","z":1}]})",
       IncomingCommand{.type = T::updateTasks, .tasks = {{{"a", "A", "s", std::nullopt}}}}},
      {"keys compare case-sensitively", R"({"Type":"activate","type":"hide","SessionId":5})",
       IncomingCommand{.type = T::hide}},
      {"show with session and intent", R"({"type":"show","sessionId":"s1","intent":"agent-orby"})",
       IncomingCommand{.type = T::show, .sessionId = "s1", .intent = OverlayIntent::agentOrby}},
      {"null members have no value",
       R"({"type":"show","sessionId":null,"intent":null,"phase":null,"kind":null,"prompt":null,"message":null,"tasks":null,"currentTaskId":null})",
       IncomingCommand{.type = T::show}},
      {"idle decodes although nothing enters it", R"({"type":"setPhase","phase":"idle"})",
       IncomingCommand{.type = T::setPhase, .phase = OverlayPhase::idle}},
      {"result with kind and text",
       R"({"type":"showResult","kind":"clipboard","message":"Copied"})",
       IncomingCommand{
           .type = T::showResult, .kind = HelperResultKind::clipboard, .message = "Copied"}},
      {"members a command does not use are still read",
       R"({"type":"activate","phase":"expanded","prompt":"p"})",
       IncomingCommand{.type = T::activate, .phase = OverlayPhase::expanded, .prompt = "p"}},
      {"tasks with integer, null and absent progress",
       R"({"type":"updateTasks","tasks":[{"id":"1","title":"One","status":"running","progress":50},{"id":"2","title":"Two","status":"done","progress":null},{"id":"3","title":"Three","status":"queued","progress":-0.25}],"currentTaskId":"1"})",
       IncomingCommand{.type = T::updateTasks,
                       .tasks = {{{"1", "One", "running", 50.0},
                                  {"2", "Two", "done", std::nullopt},
                                  {"3", "Three", "queued", -0.25}}},
                       .currentTaskId = "1"}},
      {"an empty task list is a list", R"({"type":"updateTasks","tasks":[]})",
       IncomingCommand{.type = T::updateTasks, .tasks = std::vector<TaskSummary>{}}},
      {"escapes decode, including an escaped NUL",
       R"({"type":"completeOrbyPromptTranscription","prompt":"caf\u00e9 \ud83d\ude00\n","message":"a\u0000b"})",
       IncomingCommand{.type = T::completeOrbyPromptTranscription,
                       .prompt = "caf\u00e9 \U0001F600\n",
                       .message = std::string("a\0b", 3)}},
      {"moderate nesting under an ignored key", nested(64), IncomingCommand{.type = T::activate}},

      {"broken JSON", R"({"type":"activate")", std::nullopt},
      {"array", R"([{"type":"activate"}])", std::nullopt},
      {"bare string", R"("activate")", std::nullopt},
      {"bare number", "42", std::nullopt},
      {"null", "null", std::nullopt},
      {"text after the object", R"({"type":"activate"} x)", std::nullopt},
      {"two objects", R"({"type":"activate"}{"type":"hide"})", std::nullopt},
      {"comment", R"({"type":"activate"} // hi)", std::nullopt},
      {"trailing comma", R"({"type":"activate",})", std::nullopt},
      {"no type", R"({"sessionId":"s1"})", std::nullopt},
      {"null type", R"({"type":null})", std::nullopt},
      {"type differing in case", R"({"type":"Activate"})", std::nullopt},
      {"type that is no command", R"({"type":"ready"})", std::nullopt},
      {"type of the wrong JSON type", R"({"type":1})", std::nullopt},
      {"phase outside the set on a command that ignores it",
       R"({"type":"activate","phase":"Hidden"})", std::nullopt},
      {"intent with an underscore", R"({"type":"show","sessionId":"s","intent":"type_text"})",
       std::nullopt},
      {"kind outside the set", R"({"type":"showResult","kind":"warning"})", std::nullopt},
      {"numeric session id", R"({"type":"show","sessionId":7})", std::nullopt},
      {"boolean prompt", R"({"type":"activate","prompt":true})", std::nullopt},
      {"object message", R"({"type":"activate","message":{}})", std::nullopt},
      {"array current task", R"({"type":"updateTasks","currentTaskId":["1"]})", std::nullopt},
      {"tasks as an object", R"({"type":"updateTasks","tasks":{"id":"1"}})", std::nullopt},
      {"task that is no object", R"({"type":"updateTasks","tasks":[1]})", std::nullopt},
      {"null task", R"({"type":"updateTasks","tasks":[null]})", std::nullopt},
      {"task without title",
       R"({"type":"updateTasks","tasks":[{"id":"1","title":"A","status":"s"},{"id":"2","status":"s"}]})",
       std::nullopt},
      {"task with null id",
       R"({"type":"updateTasks","tasks":[{"id":null,"title":"A","status":"s"}]})", std::nullopt},
      {"progress as text",
       R"({"type":"updateTasks","tasks":[{"id":"1","title":"A","status":"s","progress":"50"}]})",
       std::nullopt},
      {"progress beyond a double",
       R"({"type":"updateTasks","tasks":[{"id":"1","title":"A","status":"s","progress":1e400}]})",
       std::nullopt},
      {"raw control character in a string", "{\"type\":\"show\",\"sessionId\":\"a\tb\"}",
       std::nullopt},
      {"NUL byte after the object", std::string("{\"type\":\"activate\"}\0", 20), std::nullopt},
      {"malformed UTF-8 in a string", "{\"type\":\"show\",\"sessionId\":\"\xC3\x28\"}",
       std::nullopt},
      {"lone surrogate escape", R"({"type":"show","sessionId":"\ud800"})", std::nullopt},
      {"deep nesting under an ignored key", nested(100000), std::nullopt},
      {"deep nesting of objects", std::string(100000, '{'), std::nullopt},
  };
  return cases;
}

TEST(CommandDecoder, decodesWellFormedLinesAndFailsEveryFaultWhole) {
  for (const auto& c : decodeCases()) {
    SCOPED_TRACE(c.name);
    // An expected nullopt equals only a failed decode. A command that came back with just the
    // faulty member dropped would not match.
    EXPECT_EQ(decodeCommand(c.line), c.expected);
  }
}

TEST(CommandDecoder, decodesALineOfAMegabyte) {
  // 1,048,576 bytes of message, so the whole line is slightly longer than a megabyte. Length is
  // not limited the way nesting is.
  const std::string message(1 << 20, 'm');
  const auto command = decodeCommand(R"({"type":"showResult","message":")" + message + "\"}");
  // Stops the test here on a failed decode, since the next line dereferences the optional.
  ASSERT_TRUE(command.has_value());
  EXPECT_EQ(command->message, message);
}

}  // namespace
}  // namespace brimlet
