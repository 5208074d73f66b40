#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "desktop/testing/TemporaryDesktop.h"
#include "pasteboard/Pasteboard.h"
#include "pasteboard/PasteboardStore.h"

namespace platform {
namespace {

constexpr int kRounds = 150;
constexpr const char* kMarkerType = "com.example.writer";

// One round of a writer process: clear, three items, then a marker on the first, the way a
// program puts a list on the pasteboard.
void writeRound(Pasteboard& pasteboard, int writer, int round) {
  const std::string tag = std::to_string(writer) + ":" + std::to_string(round);
  pasteboard.clearContents();
  std::vector<PasteboardItem> items;
  for (int i = 0; i < 3; ++i)
    items.emplace_back(std::vector<PasteboardItem::Representation>{
        {std::string(kPasteboardTypeString), tag + ":" + std::to_string(i)}});
  pasteboard.writeItems(items);
  pasteboard.setString(kMarkerType, tag);
}

pid_t startWriter(int writer) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    Pasteboard pasteboard("general");
    for (int round = 0; round < kRounds; ++round) writeRound(pasteboard, writer, round);
    ::_exit(0);
  }
  return pid;
}

bool exited(pid_t pid, bool* clean) {
  int status = 0;
  if (::waitpid(pid, &status, WNOHANG) != pid) return false;
  *clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return true;
}

// What one snapshot may look like while whole rounds replace one another: empty, or the three
// items of one round, the marker (when set) naming that same round.
::testing::AssertionResult isWholeRound(const PasteboardContents& contents) {
  if (contents.items.empty()) return ::testing::AssertionSuccess();
  if (contents.items.size() != 3)
    return ::testing::AssertionFailure() << contents.items.size() << " items";
  const std::string first = contents.items[0].stringForType(kPasteboardTypeString).value_or("");
  const std::string tag = first.substr(0, first.rfind(':'));
  for (int i = 0; i < 3; ++i) {
    if (contents.items[i].stringForType(kPasteboardTypeString) != tag + ":" + std::to_string(i))
      return ::testing::AssertionFailure() << "item " << i << " is not of round " << tag;
  }
  if (auto marker = contents.items[0].stringForType(kMarkerType); marker && *marker != tag)
    return ::testing::AssertionFailure() << "marker " << *marker << " on round " << tag;
  return ::testing::AssertionSuccess();
}

class PasteboardSharing : public testing::Test {
 protected:
  fixtures::TemporaryDesktop desktop_;
};

TEST_F(PasteboardSharing, writersInTwoProcessesNeitherLoseClearsNorMixTheirItems) {
  const pid_t writers[] = {startWriter(1), startWriter(2)};
  ASSERT_GT(writers[0], 0);
  ASSERT_GT(writers[1], 0);

  const PasteboardStore store("general");
  long lastCount = 0;
  bool done[2] = {false, false}, clean[2] = {false, false};
  while (!done[0] || !done[1]) {
    const PasteboardContents snapshot = store.read();
    // An unreadable (half-written) file would read as change count 0.
    ASSERT_GE(snapshot.changeCount, lastCount);
    lastCount = snapshot.changeCount;
    ASSERT_TRUE(isWholeRound(snapshot));
    for (int w = 0; w < 2; ++w)
      if (!done[w]) done[w] = exited(writers[w], &clean[w]);
  }
  EXPECT_TRUE(clean[0] && clean[1]);

  const PasteboardContents last = store.read();
  EXPECT_EQ(last.changeCount, 2 * kRounds);
  EXPECT_EQ(last.items.size(), 3u);
  EXPECT_TRUE(isWholeRound(last));
}

}  // namespace
}  // namespace platform
