/*
 * Feeds bytes to a CommandStreamReader in chosen pieces and compares what comes out: a decoded
 * command, an undecodable line as it is shown, or a line over the limit. The reader keeps an
 * unfinished line between reads, so each test gives all the pieces of one stream to the same
 * reader, in order. The table tests gather the outcomes of a whole stream, while the others also
 * check which read an outcome comes from or how much memory stays behind.
 */
#include "core/CommandStreamReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brimlet {
namespace {

using T = HelperCommandType;

CommandLineOutcome command(T type) {
  return IncomingCommand{.type = type};
}
CommandLineOutcome undecodable(std::string shown) {
  return UndecodableLine{std::move(shown)};
}
// The outcome carries the limit that was exceeded, not the length of the line.
CommandLineOutcome overlong(std::size_t limit) {
  return OverlongLine{limit};
}

// Joins the outcomes of all reads, so it does not tell which read produced which; a test that
// needs to know calls consume itself.
std::vector<CommandLineOutcome> readAll(CommandStreamReader& reader,
                                        const std::vector<std::string>& reads) {
  std::vector<CommandLineOutcome> all;
  for (const auto& bytes : reads)
    for (auto& outcome : reader.consume(bytes)) all.push_back(std::move(outcome));
  return all;
}

TEST(CommandStreamReader, framesLinesAtLineFeedsOnly) {
  struct Case {
    const char* name;
    std::vector<std::string> reads;
    std::vector<CommandLineOutcome> expected;
  };
  // The NUL case passes its length because a plain literal would end at the NUL: 15 bytes of JSON,
  // the NUL and the line feed make 17. The long line is a quote and 10,000,000 x, so 10,000,001
  // bytes, of which the first 256 are shown: the quote and 255 x.
  const std::vector<Case> cases = {
      {"two commands in one read",
       {"{\"type\":\"activate\"}\n{\"type\":\"hide\"}\n"},
       {command(T::activate), command(T::hide)}},
      {"a line waits for its line feed", {"{\"type\":", "\"show\"}", "\n"}, {command(T::show)}},
      {"CR LF ends a line like LF", {"{\"type\":\"hide\"}\r\n"}, {command(T::hide)}},
      {"a lone CR does not end a line",
       {"{\"type\":\"hide\"}\r{\"type\":\"show\"}\n"},
       {undecodable("{\"type\":\"hide\"}\\x0D{\"type\":\"show\"}")}},
      {"blank lines yield nothing",
       {"\n   \n\t\r\n\u3000\n{\"type\":\"shutdown\"}\n\n"},
       {command(T::shutdown)}},
      {"a line that fails is shown trimmed",
       {"  {\"type\":\"Activate\"}  \r\n"},
       {undecodable("{\"type\":\"Activate\"}")}},
      {"malformed UTF-8 fails its own line only",
       {"{\"type\":\"activate\"}\n{\"type\":\"show\",\"sessionId\":\"\xFF\xFE\"}\n{\"type\":"
        "\"hide\"}\n"},
       {command(T::activate), undecodable("{\"type\":\"show\",\"sessionId\":\"\\xFF\\xFE\"}"),
        command(T::hide)}},
      {"a NUL byte fails its line",
       {std::string("{\"type\":\"hide\"}\0\n", 17)},
       {undecodable("{\"type\":\"hide\"}\\x00")}},
      {"a long line that fails is shown as its first bytes and its length",
       // Built by append: GCC 12 warns falsely (-Wrestrict) about "literal" + std::string here.
       {std::string("\"").append(10'000'000, 'x').append("\n")},
       {undecodable(std::string("\"").append(255, 'x').append("... (10000001 bytes)"))}},
      {"a last line without line feed is not delivered",
       {"{\"type\":\"hide\"}\n{\"type\":\"show\"}"},
       {command(T::hide)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new reader for each case, since one case ends with an unfinished line that would run into
    // the next case's first line.
    CommandStreamReader reader;
    EXPECT_EQ(readAll(reader, c.reads), c.expected);
  }
}

TEST(CommandStreamReader, readsSplitAnywhereInsideCharactersLoseNothing) {
  // The prompt's characters take 2, 3 and 4 bytes in UTF-8, so some cuts fall inside each of them.
  const std::string line =
      "{\"type\":\"completeOrbyPromptTranscription\",\"prompt\":\"\u00e9\u20ac\U0001F600\"}\n";
  const std::vector<CommandLineOutcome> expected = {IncomingCommand{
      .type = T::completeOrbyPromptTranscription, .prompt = "\u00e9\u20ac\U0001F600"}};
  // Three reads, cut at every pair of positions; nothing comes out before the line feed.
  for (std::size_t first = 0; first <= line.size(); ++first)
    for (std::size_t second = first; second <= line.size(); ++second) {
      SCOPED_TRACE(testing::Message() << "cut at " << first << " and " << second);
      const std::string_view all(line);
      CommandStreamReader reader;
      std::vector<CommandLineOutcome> outcomes;
      for (auto read :
           {all.substr(0, first), all.substr(first, second - first), all.substr(second)}) {
        auto got = reader.consume(read);
        // The line feed is the last byte of the line, so a read without it must yield nothing.
        if (read.find('\n') == std::string_view::npos) {
          ASSERT_TRUE(got.empty());
        }
        for (auto& outcome : got) outcomes.push_back(std::move(outcome));
      }
      ASSERT_EQ(outcomes, expected);
    }
}

TEST(CommandStreamReader, aLineOfAMegabyteArrivingInSmallReadsDecodesWhole) {
  const std::string message(1 << 20, 'x');
  const std::string line = "{\"type\":\"showResult\",\"message\":\"" + message + "\"}\n";
  CommandStreamReader reader;
  std::vector<CommandLineOutcome> outcomes;
  // The line is 1,048,611 bytes: 256 full reads and a last one of 35, which substr shortens by
  // itself.
  for (std::size_t at = 0; at < line.size(); at += 4096)
    for (auto& outcome : reader.consume(std::string_view(line).substr(at, 4096)))
      outcomes.push_back(std::move(outcome));
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(std::get<IncomingCommand>(outcomes[0]).message, message);
  // Clearing a string usually keeps its capacity, so this fails if the buffer is merely emptied
  // after a long line.
  EXPECT_LE(reader.pendingLine().capacity(), 64u * 1024) << "the line's memory is kept";
}

TEST(CommandStreamReader, skipsALineOverTheLimitToItsLineFeedAndReadsOn) {
  // A limit of 15 bytes: {"type":"hide"} just fits.
  constexpr std::size_t kLimit = 15;
  const std::string hide = "{\"type\":\"hide\"}";
  const std::string longLine(40, 'x');
  struct Case {
    const char* name;
    std::vector<std::string> reads;
    std::vector<CommandLineOutcome> expected;
  };
  // The limit does not count the line feed, but does count blanks that trimming would remove: the
  // 15-byte command and one space make 16 and are skipped.
  const std::vector<Case> cases = {
      {"a line of the limit is read", {hide + "\n"}, {command(T::hide)}},
      {"a longer line inside one read",
       {hide + "\n" + longLine + "\n" + hide + "\n"},
       {command(T::hide), overlong(kLimit), command(T::hide)}},
      {"a longer line over many reads is reported once",
       {"{\"type\":", "\"hide\"} ", longLine, longLine, "\n" + hide + "\n"},
       {overlong(kLimit), command(T::hide)}},
      {"a line feed right after the limit ends the skip",
       {hide, " ", "\n", hide + "\n"},
       {overlong(kLimit), command(T::hide)}},
      {"two longer lines in a row",
       {longLine + "\n" + longLine + "\n"},
       {overlong(kLimit), overlong(kLimit)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CommandStreamReader reader(kLimit);
    EXPECT_EQ(readAll(reader, c.reads), c.expected);
  }
}

TEST(CommandStreamReader, anEndlessLineIsReportedAsSoonAsItIsTooLongAndNotKept) {
  constexpr std::size_t kLimit = 1 << 20;
  CommandStreamReader reader(kLimit);
  const std::string read(64 * 1024, '0');
  // Exactly the limit: still a line that may end.
  for (std::size_t i = 0; i < kLimit / read.size(); ++i) ASSERT_TRUE(reader.consume(read).empty());
  EXPECT_EQ(reader.consume(read), (std::vector{overlong(kLimit)}));
  // Another 4 MiB of the same line must neither be reported again nor be stored.
  for (int i = 0; i < 64; ++i) ASSERT_TRUE(reader.consume(read).empty());
  EXPECT_EQ(reader.pendingLine(), "");
  EXPECT_LE(reader.pendingLine().capacity(), 64u * 1024);
  // The first line feed only ends the skipped line; the command after it is read normally.
  EXPECT_EQ(reader.consume("\n{\"type\":\"show\"}\n"), (std::vector{command(T::show)}));
}

}  // namespace
}  // namespace brimlet
