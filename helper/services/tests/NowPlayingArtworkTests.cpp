/*
 * Feeds a scripted adapter's now-playing lines to the service and checks which image the overlay
 * state then holds: the line's own artwork, an application's icon, or none. Tests that want one
 * settled image per line go through artworkAfter, which keeps the adapter and the main loop in
 * step through gate files. The two tests about a decoding still in progress write their own
 * scenario without gates, so that later lines can overtake the decoder. In each test the scenario
 * is written, and the applications it needs are set, before the service starts.
 */
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <optional>

#include "services/tests/NowPlayingFixture.h"
#include "workspace/RunningApplications.h"
#include "workspace/Workspace.h"

namespace brimlet::testing_support {
namespace {

// The artwork that adapter lines show: their own image, else the playing application's icon.
class AdapterArtwork : public NowPlayingFixture {
 protected:
  // Both bundles are real directories, so a lookup that took an identifier for a path would find
  // something there.
  void SetUp() override {
    NowPlayingFixture::SetUp();
    fs::create_directories(player());
    fs::create_directories(radio());
  }

  fs::path player() const { return scratch("Applications/Player.app"); }
  fs::path radio() const { return scratch("Applications/Radio.app"); }

  // Streams `payloads`, one at a time, and returns the artwork after each has been handled and
  // its artwork decoded.
  std::vector<platform::ImageRef> artworkAfter(const std::vector<std::string>& payloads) {
    std::vector<std::string> steps;
    for (std::size_t i = 0; i < payloads.size(); ++i) {
      steps.push_back(R"(line {"payload":)" + payloads[i] + "}");
      steps.push_back("await " + gate(i).string());
    }
    steps.push_back("hold");
    scenario(steps);
    std::size_t stores = 0;
    auto watch = state().hasNowPlaying.publisher().sink([&](bool) { ++stores; });
    // Subscribing may itself deliver the current value, so the count is taken from here and not
    // from zero.
    const std::size_t before = stores;
    service().start();
    std::vector<platform::ImageRef> shown;
    for (std::size_t i = 0; i < payloads.size(); ++i) {
      // Payload i is handled once i + 1 stores have been seen: for i = 1 the difference must reach
      // 2. The decoding check comes on top because the image can arrive well after the line's
      // other values. A timeout is recorded without leaving the loop, so the result has one entry
      // per payload in any case.
      EXPECT_TRUE(waitFor([&] { return stores - before > i && !service().isDecodingArtwork(); }));
      shown.push_back(state().nowPlayingArtwork());
      std::ofstream(gate(i)).flush();  // the next line
    }
    return shown;
  }

  // 4000 x 4000 pixels of one colour, base64-encoded: a small text that takes a while to decode.
  static std::string slowArtwork() {
    // Without alpha the pixels take 4000 x 4000 x 3 = 48,000,000 bytes, which the decoder has to
    // produce from a short text.
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 4000, 4000);
    gdk_pixbuf_fill(pixbuf, 0x3366CCFF);
    gchar* png = nullptr;
    gsize size = 0;
    // Options are pairs of strings that end with nullptr; level 1 is the fastest compression.
    gdk_pixbuf_save_to_buffer(pixbuf, &png, &size, "png", nullptr, "compression", "1", nullptr);
    std::string text = base64(std::vector<std::uint8_t>(png, png + size));
    g_free(png);
    g_object_unref(pixbuf);
    return text;
  }

  fs::path gate(std::size_t i) const { return scratch("gate-" + std::to_string(i)); }

  // Compares pixels because two requests for an icon need not give the same object. Two missing
  // images do not count as equal, so a test cannot pass merely because neither side has an icon.
  static bool sameImage(const platform::ImageRef& a, const platform::ImageRef& b) {
    return a && b && a->pixelWidth() == b->pixelWidth() && a->rgba() == b->rgba();
  }
};

// 1x1 and 2x1 PNG images.
const std::string kRed =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGP4z8DwHwAFAAH/"
    "iZk9HQAAAABJRU5ErkJggg==";
// The width, 1 or 2, tells a test which of the two images is shown.
const std::string kTwoPixels =
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAADklEQVR4nGNgYPj/H4QBDfsD/"
    "Yde1YcAAAAASUVORK5CYII=";

// The longer side is brought to 112 and the ratio kept: 600 x 300 becomes 112 x 56, and 300 x 600
// becomes 56 x 112.
TEST_F(AdapterArtwork, artworkIsDecodedAtItsDrawnSizeAndOnlyWhenItsBytesChange) {
  const auto big = R"({"title":"T","artworkData":")" + base64(noisePng(600, 300)) + "\"}";
  const auto other = R"({"title":"T","artworkData":")" + base64(noisePng(300, 600)) + "\"}";
  const auto shown = artworkAfter({big, big, other});
  ASSERT_EQ(shown.size(), 3u);
  ASSERT_TRUE(shown[0]);
  EXPECT_EQ(shown[0]->pixelWidth(), 112);
  EXPECT_EQ(shown[0]->pixelHeight(), 56);
  // The references themselves are compared, not the pixels as in sameImage, since a second
  // decoding would give equal pixels too.
  EXPECT_EQ(shown[1], shown[0]) << "the same bytes again are not decoded again";
  ASSERT_TRUE(shown[2]);
  EXPECT_EQ(shown[2]->pixelHeight(), 112);
}

// No gate separates the two lines, so the second can be read while the first one's image is still
// being decoded. Both have the title T and so belong to one track.
TEST_F(AdapterArtwork, lineAfterALargeArtworkIsHandledWhileItDecodesAndTheImageStillShows) {
  scenario(
      {R"(line {"payload":{"title":"T","elapsedTime":1,"artworkData":")" + slowArtwork() + "\"}}",
       R"(line {"payload":{"title":"T","elapsedTime":2}})", "hold"});
  std::optional<bool> decodingWhenLaterLineShown;
  // The decoding state is sampled at the moment the later line's elapsed time is stored; asking
  // after the wait could be too late.
  auto watch = state().nowPlayingElapsed.publisher().sink([&](double elapsed) {
    if (elapsed == 2) decodingWhenLaterLineShown = service().isDecodingArtwork();
  });
  service().start();
  ASSERT_TRUE(waitFor([&] { return decodingWhenLaterLineShown.has_value(); }));
  EXPECT_TRUE(*decodingWhenLaterLineShown) << "the main loop waited for the decoding";
  EXPECT_EQ(state().nowPlayingArtwork(), nullptr);
  ASSERT_TRUE(waitFor([&] { return !service().isDecodingArtwork(); }));
  const auto shown = state().nowPlayingArtwork();
  ASSERT_TRUE(shown) << "the same track without artwork of its own shows the decoded image";
  EXPECT_EQ(shown->pixelWidth(), 112);
}

// While the slow image decodes, the one-pixel image waits its turn and is then replaced by the
// two-pixel one. Widths 112 and 1 must therefore never be stored.
TEST_F(AdapterArtwork, artworkThatArrivesDuringADecodingIsDecodedAfterItTheLatestOnly) {
  const auto line = [](const std::string& artwork) {
    return R"(line {"payload":{"title":"T","artworkData":")" + artwork + "\"}}";
  };
  scenario({line(slowArtwork()), line(kRed), line(kTwoPixels), "hold"});
  std::vector<int> stored;
  auto watch = state().nowPlayingArtwork.publisher().sink(
      [&](const platform::ImageRef& image) { stored.push_back(image ? image->pixelWidth() : 0); });
  service().start();
  ASSERT_TRUE(waitFor([&] { return !stored.empty() && stored.back() == 2; }));
  // Lets anything still queued run, so that a late store of an outdated image would show up in the
  // list.
  loop().runUntilIdle();
  EXPECT_FALSE(service().isDecodingArtwork());
  EXPECT_EQ(stored, (std::vector<int>{0, 0, 2}))
      << "the first line clears; the slow image and the one-pixel one are out of date once decoded";
}

// Title A has no artwork and gets the icon found through its identifier; title B has the same
// identifier but shows its own image.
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

// The player's icon is found through the bundle path of its running process; the radio runs as
// well but reports no path.
TEST_F(AdapterArtwork, aRunningApplicationsIconServesWhenNoneIsInstalled) {
  platform::setRunningApplications(
      {{"com.example.radio", 41, std::nullopt}, {"com.example.player", 42, player()}});
  const auto shown = artworkAfter({R"({"title":"A","bundleIdentifier":"com.example.player"})",
                                   R"({"title":"B","bundleIdentifier":"com.example.radio"})"});
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(sameImage(shown[0], platform::iconForFile(player())));
  EXPECT_EQ(shown[1], nullptr) << "a running application without a bundle has no icon";
}

// A parent identifier that is present decides alone. The empty one matches no application, and the
// player is not tried in its place.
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

// The payloads name the player's existing bundle by absolute and by relative path. Neither equals
// the installed identifier, so no icon may appear.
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

// No applications are set here, so no icon can hide the clearing. The title stays A throughout and
// only the identifier changes in the third line.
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
