#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "mediaremote/MediaRemote.h"
#include "mediaremote/MprisArtwork.h"
#include "mediaremote/MprisProperties.h"

namespace platform::mediaremote {

// The desktop's media players, as they offer themselves on the D-Bus session bus under MPRIS
// (org.mpris.MediaPlayer2.*), followed by signals alone: players appearing on and leaving the
// bus (NameOwnerChanged), their PropertiesChanged and Seeked.
//
// The player shown is the one with a track (a title, an artist, an album or artwork) over one
// without, then the one that plays, then the one most recently active, then the one that joined
// first. Activity is a change of a player's track, state or rate, or a seek, that leaves it with
// a track; joining the bus, its first reading and announcing no track are not.
//
// A player that floods the bus costs what changes, not what it sends: `onChange` runs only when
// the shown player or its information changed, and each player has at most one reading of its
// properties in flight and one more pending, however many signals ask for one, and likewise
// one reading of its position, which answers every information request made meanwhile. Its
// artwork file is read again only when it changed (MprisArtwork).
//
// Every D-Bus call is asynchronous with a timeout, made from a thread of this object's own
// that runs the GLib main context the connection dispatches on; the answers and `onChange` run
// on that thread too. Without a session bus (DBUS_SESSION_BUS_ADDRESS unset or unreachable)
// one line is logged and nothing ever plays.
//
// Threading: create and destroy on one thread (the destructor joins the bus thread); the
// other members may be called from any thread.
class MprisBus {
 public:
  enum class Change {
    information,  // the shown player's track, state or position changed
    player,       // another player is shown, or none
  };
  using Answer = std::function<void(std::optional<InfoDictionary>)>;

  explicit MprisBus(std::function<void(Change)> onChange);
  ~MprisBus();
  MprisBus(const MprisBus&) = delete;
  MprisBus& operator=(const MprisBus&) = delete;

  // Calls `answer` once, on the bus thread, with the shown player's information (its position
  // read now), or with none when no player is there.
  void requestInformation(Answer answer);
  // MediaRemote's command numbers: 2 play/pause, 4 next, 5 previous, to the shown player.
  // Every other number does nothing.
  void sendCommand(int command);

 private:
  // Artwork larger than this is no cover picture; it is not read.
  static constexpr std::size_t kMaxArtworkBytes = 8 * 1024 * 1024;

  struct Player {
    MprisPlayerProperties properties;
    std::uint64_t joined = 0;      // the order of joining
    std::uint64_t lastActive = 0;  // 0 until its first activity
    std::uint64_t seeks = 0;
    bool hasBeenRead = false;  // the reading that joining starts has ended
    bool reading = false;      // its properties are being read
    bool readPending = false;  // and are to be read once more after that
    bool readingPosition = false;
    std::vector<Answer> waiting;  // for the next reading of its position
    MprisArtwork artwork{kMaxArtworkBytes};
  };
  // What the shown player shows, to tell a change from a repetition.
  struct Shown {
    std::string owner;
    MprisPlayerProperties properties;
    std::uint64_t seeks = 0;
    bool operator==(const Shown&) const = default;
  };
  struct Call;

  void runOnBus(std::function<void()> block);
  void threadMain();
  void connect();
  void disconnect();
  void call(const char* destination, const char* path, const char* interface, const char* method,
            GVariant* parameters, const char* replyType, std::function<void(GVariant* reply)> done);

  void listPlayers();
  void addPlayer(const std::string& owner);
  void removePlayer(const std::string& owner);
  void readProperties(const std::string& owner);
  void onSignal(const char* sender, const char* interface, const char* member,
                GVariant* parameters);
  // Takes `changes` over; a change counts as activity when `isActivity`.
  void update(Player& player, GVariant* changes, bool isActivity);
  void noteActivity(Player& player);
  const std::string* shownOwner() const;
  // Calls `onChange` when what is shown differs from what it last said.
  void announceChanges();
  void answerInformation(Answer answer);
  void readPosition(const std::string& owner);

  std::function<void(Change)> onChange_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  // The rest belongs to the bus thread.
  GDBusConnection* connection_ = nullptr;
  GCancellable* cancellable_ = nullptr;
  std::vector<guint> subscriptions_;
  int callsInFlight_ = 0;
  std::map<std::string, Player> players_;  // by unique bus name
  std::uint64_t joins_ = 0;
  std::uint64_t activity_ = 0;
  std::optional<Shown> shown_;  // as last announced
  std::thread thread_;
};

}  // namespace platform::mediaremote
