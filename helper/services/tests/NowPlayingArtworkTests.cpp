#include <gtest/gtest.h>

#include "services/tests/NowPlayingFixture.h"
#include "workspace/RunningApplications.h"
#include "workspace/Workspace.h"

namespace brimlet::testing_support {
namespace {

// The artwork that adapter lines show: their own image, else the playing application's icon.
class AdapterArtwork : public NowPlayingFixture {
 protected:
  void SetUp() override {
    NowPlayingFixture::SetUp();
    fs::create_directories(player());
    fs::create_directories(radio());
  }

  fs::path player() const { return scratch("Applications/Player.app"); }
  fs::path radio() const { return scratch("Applications/Radio.app"); }

  // Streams `payloads` and returns the artwork after each.
  std::vector<platform::ImageRef> artworkAfter(const std::vector<std::string>& payloads) {
    std::vector<std::string> steps;
    for (const auto& p : payloads) steps.push_back(R"(line {"payload":)" + p + "}");
    steps.push_back(R"(line {"payload":{"title":"end"}})");
    steps.push_back("hold");
    scenario(steps);
    std::vector<platform::ImageRef> shown;
    auto watch = state().nowPlayingTitle.publisher().sink([&](const std::string&) {
      shown.push_back(state().nowPlayingArtwork());  // the one before this store
    });
    service().start();
    EXPECT_TRUE(waitFor([&] { return state().nowPlayingTitle() == "end"; }));
    // The title is stored first: what a store sees is the artwork the line before left.
    shown.erase(shown.begin(), shown.begin() + 2);
    return shown;
  }

  static bool sameImage(const platform::ImageRef& a, const platform::ImageRef& b) {
    return a && b && a->pixelWidth() == b->pixelWidth() && a->rgba() == b->rgba();
  }
};

const std::string kRed =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGP4z8DwHwAFAAH/"
    "iZk9HQAAAABJRU5ErkJggg==";

TEST_F(AdapterArtwork, artworkIsDecodedAtItsDrawnSizeAndOnlyWhenItsBytesChange) {
  const auto big = R"({"title":"T","artworkData":")" + base64(noisePng(600, 300)) + "\"}";
  const auto other = R"({"title":"T","artworkData":")" + base64(noisePng(300, 600)) + "\"}";
  const auto shown = artworkAfter({big, big, other});
  ASSERT_EQ(shown.size(), 3u);
  ASSERT_TRUE(shown[0]);
  EXPECT_EQ(shown[0]->pixelWidth(), 112);
  EXPECT_EQ(shown[0]->pixelHeight(), 56);
  EXPECT_EQ(shown[1], shown[0]) << "the same bytes again are not decoded again";
  ASSERT_TRUE(shown[2]);
  EXPECT_EQ(shown[2]->pixelHeight(), 112);
}

TEST_F(AdapterArtwork, theInstalledApplicationsIconStandsInForMissingArtwork) {
  platform::setInstalledApplications({{"com.example.player", player()}});
  const auto icon = platform::iconForFile(player());
  ASSERT_TRUE(icon) << "the machine has no icon theme";
  const auto shown = artworkAfter({
      R"({"title":"A","bundleIdentifier":"com.example.player"})",
      R"({"title":"B","bundleIdentifier":"com.example.player","artworkData":")" + kRed + "\"}",
  });
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(sameImage(shown[0], icon));
  ASSERT_TRUE(shown[1]);
  EXPECT_EQ(shown[1]->pixelWidth(), 1) << "artwork that decodes wins over the icon";
}

TEST_F(AdapterArtwork, aRunningApplicationsIconServesWhenNoneIsInstalled) {
  platform::setRunningApplications(
      {{"com.example.radio", 41, std::nullopt}, {"com.example.player", 42, player()}});
  const auto shown = artworkAfter({R"({"title":"A","bundleIdentifier":"com.example.player"})",
                                   R"({"title":"B","bundleIdentifier":"com.example.radio"})"});
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(sameImage(shown[0], platform::iconForFile(player())));
  EXPECT_EQ(shown[1], nullptr) << "a running application without a bundle has no icon";
}

TEST_F(AdapterArtwork, theParentApplicationsIdentifierWinsEvenWhenEmpty) {
  platform::setInstalledApplications(
      {{"com.example.player", player()}, {"com.example.radio", radio()}});
  const auto shown = artworkAfter({
      R"({"title":"A","parentApplicationBundleIdentifier":"","bundleIdentifier":"com.example.player"})",
      R"({"title":"B","parentApplicationBundleIdentifier":"com.example.radio","bundleIdentifier":"com.example.player"})",
  });
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], nullptr);
  EXPECT_TRUE(sameImage(shown[1], platform::iconForFile(radio())));
}

TEST_F(AdapterArtwork, anIdentifierIsNeverTakenForAPath) {
  platform::setInstalledApplications({{"com.example.player", player()}});
  const auto shown = artworkAfter({
      R"({"title":"A","bundleIdentifier":")" + player().string() + "\"}",
      R"({"title":"B","bundleIdentifier":"../Applications/Player.app"})",
  });
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], nullptr);
  EXPECT_EQ(shown[1], nullptr);
}

TEST_F(AdapterArtwork, aChangeOfApplicationIsANewTrackThatClearsTheImage) {
  const auto shown = artworkAfter({
      R"({"title":"A","bundleIdentifier":"com.example.player","artworkData":")" + kRed + "\"}",
      R"({"title":"A","bundleIdentifier":"com.example.player"})",
      R"({"title":"A","bundleIdentifier":"com.example.radio"})",
  });
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_TRUE(shown[0]);
  EXPECT_EQ(shown[1], shown[0]) << "the same track keeps its image";
  EXPECT_EQ(shown[2], nullptr);
}

}  // namespace
}  // namespace brimlet::testing_support
