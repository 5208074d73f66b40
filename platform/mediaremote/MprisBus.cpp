/*
 * Follows the media players on the D-Bus session bus, chooses one to show, reports its changes,
 * answers requests for its information and forwards commands to it. The player state is used on
 * one thread, which runs a GLib loop on a context of its own; requests and commands from outside
 * get there through `runOnBus`. Players come from a listing at the start and from ownership
 * signals, and their properties from GetAll and change signals. After such events
 * `announceChanges` compares the player now shown with the last one announced. Requests wait on
 * the shown player until its position has been read.
 */
#include "mediaremote/MprisBus.h"
#include "io/DiagnosticLog.h"

#include <unistd.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <string_view>
#include <tuple>
#include <utility>

namespace platform::mediaremote {
namespace {

constexpr const char* kPlayerPrefix = "org.mpris.MediaPlayer2.";
constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";
constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char* kBusName = "org.freedesktop.DBus";
// Also bounds how long a silent player can hold up the answers waiting for its position.
constexpr int kCallTimeoutMs = 1000;

void log(std::string_view message) {
  DiagnosticLog("[MediaRemote] ")(message);
}

bool isPlayerName(std::string_view name) {
  return name.starts_with(kPlayerPrefix) && name.size() > std::string_view(kPlayerPrefix).size();
}

}  // namespace

// User data of one D-Bus call, owned by its completion callback. The bare `bus` pointer stays
// valid because `disconnect` waits until no call is in flight.
struct MprisBus::Call {
  MprisBus* bus;
  std::function<void(GVariant*)> done;
};

// Members are initialised in the order of their declaration, so `onChange_`, `context_` and
// `loop_` have to be declared before `thread_`, which uses them at once.
MprisBus::MprisBus(std::function<void(Change)> onChange)
    : onChange_(std::move(onChange)),
      context_(g_main_context_new()),
      loop_(g_main_loop_new(context_, FALSE)),
      thread_([this] { threadMain(); }) {}

MprisBus::~MprisBus() {
  // Posted, so that it takes effect once the loop runs. A direct quit that came before
  // g_main_loop_run would be lost, and the join would hang.
  runOnBus([this] { g_main_loop_quit(loop_); });
  thread_.join();
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

// Runs the block in place when called on the bus thread and queues it there otherwise. The heap
// copy is deleted by the last callback, once GLib is done with it.
void MprisBus::runOnBus(std::function<void()> block) {
  g_main_context_invoke_full(
      context_, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(block)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void MprisBus::threadMain() {
  // GDBus delivers signals and replies to the context that was the thread's default when they were
  // asked for. Without this they would not arrive on this thread.
  g_main_context_push_thread_default(context_);
  connect();
  g_main_loop_run(loop_);
  // Runs before the pop and on this same thread, since it still iterates the context to finish
  // calls.
  disconnect();
  g_main_context_pop_thread_default(context_);
}

// On failure `connection_` stays null and the loop runs all the same: no player is added, and
// requests are answered with nothing.
void MprisBus::connect() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address) {
    log("no D-Bus session bus (DBUS_SESSION_BUS_ADDRESS is not set): nothing plays");
    return;
  }
  GError* error = nullptr;
  connection_ = g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (!connection_) {
    log(std::string("no D-Bus session bus (") + error->message + "): nothing plays");
    g_error_free(error);
    return;
  }
  // A bus that goes away must not end the process, as GDBus would by default.
  g_dbus_connection_set_exit_on_close(connection_, FALSE);
  cancellable_ = g_cancellable_new();

  const auto subscribe = [this](const char* sender, const char* interface, const char* member,
                                const char* path) {
    subscriptions_.push_back(g_dbus_connection_signal_subscribe(
        connection_, sender, interface, member, path, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const char* from, const char*, const char* iface, const char* name,
           GVariant* parameters, gpointer self) {
          static_cast<MprisBus*>(self)->onSignal(from, iface, name, parameters);
        },
        this, nullptr));
  };
  // Subscribed before the listing, so a player that joins in between is not missed. If it is both
  // listed and announced, `addPlayer` ignores the second mention.
  subscribe(kBusName, kBusName, "NameOwnerChanged", "/org/freedesktop/DBus");
  // No sender is given, as the players are not known beforehand; `onSignal` drops senders that are
  // not in `players_`.
  subscribe(nullptr, kPropertiesInterface, "PropertiesChanged", kObjectPath);
  subscribe(nullptr, kPlayerInterface, "Seeked", kObjectPath);
  listPlayers();
}

void MprisBus::disconnect() {
  if (!connection_) return;
  for (const guint id : subscriptions_) g_dbus_connection_signal_unsubscribe(connection_, id);
  subscriptions_.clear();
  // Cancelled calls still complete: let them, so that none outlives this object.
  g_cancellable_cancel(cancellable_);
  while (callsInFlight_ > 0) g_main_context_iteration(context_, TRUE);
  g_object_unref(cancellable_);
  g_object_unref(connection_);
  // Cleared only after the wait, because the completion callback uses `connection_` and
  // `cancellable_` to recognise cancelled calls.
  connection_ = nullptr;
}

// Runs `done` with the reply, or with null after an error, a timeout or a reply of another type.
// The reply is released when `done` returns. Without a connection `done` runs before this returns;
// a call cancelled on closing drops it unrun.
void MprisBus::call(const char* destination, const char* path, const char* interface,
                    const char* method, GVariant* parameters, const char* replyType,
                    std::function<void(GVariant* reply)> done) {
  if (!connection_) {
    // g_dbus_connection_call would have consumed the floating reference; here it is sunk and
    // released by hand.
    if (parameters) g_variant_unref(g_variant_ref_sink(parameters));
    done(nullptr);
    return;
  }
  ++callsInFlight_;
  // The flag keeps the bus from launching a program just to answer.
  g_dbus_connection_call(
      connection_, destination, path, interface, method, parameters,
      replyType ? G_VARIANT_TYPE(replyType) : nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
      kCallTimeoutMs, cancellable_,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Call> call(static_cast<Call*>(data));
        // Counted down before the early return, or the wait in `disconnect` would not end.
        --call->bus->callsInFlight_;
        OwnedVariant reply(
            g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr));
        // A cancelled call belongs to a bus that is closing: nothing more happens.
        if (!reply && call->bus->connection_ && g_cancellable_is_cancelled(call->bus->cancellable_))
          return;
        call->done(reply.get());
      },
      new Call{this, std::move(done)});
}

void MprisBus::listPlayers() {
  call(kBusName, "/org/freedesktop/DBus", kBusName, "ListNames", nullptr, "(as)",
       [this](GVariant* reply) {
         if (!reply) return;
         OwnedVariant names(g_variant_get_child_value(reply, 0));
         for (gsize i = 0; i < g_variant_n_children(names.get()); ++i) {
           OwnedVariant child(g_variant_get_child_value(names.get(), i));
           const std::string name = g_variant_get_string(child.get(), nullptr);
           if (!isPlayerName(name)) continue;
           // Signals carry the sender's unique name, so players are keyed by that and not by the
           // name listed.
           call(kBusName, "/org/freedesktop/DBus", kBusName, "GetNameOwner",
                g_variant_new("(s)", name.c_str()), "(s)", [this](GVariant* owner) {
                  // The name may have been given up since the listing.
                  if (!owner) return;
                  const char* unique = nullptr;
                  g_variant_get(owner, "(&s)", &unique);
                  addPlayer(unique);
                });
         }
       });
}

void MprisBus::addPlayer(const std::string& owner) {
  const auto [player, added] = players_.try_emplace(owner);
  if (!added) return;  // listed and announced at once
  player->second.joined = ++joins_;
  readProperties(owner);
  // Announced before the properties arrive: a sole player is shown at once, still without a track.
  announceChanges();
}

// The waiting answers are moved out before the entry is erased, and passed on only afterwards, so
// that they cannot return to the player that left. Answers already taken by a reading are passed
// on by its reply instead.
void MprisBus::removePlayer(const std::string& owner) {
  const auto player = players_.find(owner);
  if (player == players_.end()) return;
  auto waiting = std::move(player->second.waiting);
  players_.erase(player);
  announceChanges();
  // What was asked of it, the player shown now answers.
  for (auto& answer : waiting) answerInformation(std::move(answer));
}

// Keeps one GetAll in flight per player. Three requests during a reading set `readPending` and
// lead to one more reading, so a change that came too late for the first is still seen. The owner
// has to be in `players_`.
void MprisBus::readProperties(const std::string& owner) {
  Player& player = players_.at(owner);
  if (player.reading) {
    player.readPending = true;
    return;
  }
  player.reading = true;
  call(owner.c_str(), kObjectPath, kPropertiesInterface, "GetAll",
       g_variant_new("(s)", kPlayerInterface), "(a{sv})", [this, owner](GVariant* reply) {
         // Looked up again, since the player may have left before the reply.
         const auto found = players_.find(owner);
         if (found == players_.end()) return;
         Player& read = found->second;
         read.reading = false;
         if (reply) {
           OwnedVariant properties(g_variant_get_child_value(reply, 0));
           // The first reading tells what was there already and does not count as activity;
           // differences found by later ones do.
           update(read, properties.get(), read.hasBeenRead);
         }
         read.hasBeenRead = true;
         if (std::exchange(read.readPending, false)) readProperties(owner);
         announceChanges();
       });
}

void MprisBus::onSignal(const char* sender, const char* interface, const char* member,
                        GVariant* parameters) {
  const std::string_view signal(member);
  if (signal == "NameOwnerChanged") {
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sss)"))) return;
    g_variant_get(parameters, "(&s&s&s)", &name, &oldOwner, &newOwner);
    if (!isPlayerName(name)) return;
    // An empty old owner means the name was free, an empty new one that it was given up. A
    // handover from :1.5 to :1.9 removes the first and adds the second.
    if (*oldOwner) removePlayer(oldOwner);
    if (*newOwner) addPlayer(newOwner);
    return;
  }
  const auto found = sender ? players_.find(sender) : players_.end();
  if (found == players_.end()) return;
  Player& player = found->second;
  if (signal == "Seeked") {
    // Part of what is compared in `announceChanges`, so a seek is announced even when no property
    // changed.
    ++player.seeks;
    noteActivity(player);
    announceChanges();
    return;
  }
  // Any peer may send any body, and g_variant_get requires the type to match its format.
  if (std::string_view(interface) != kPropertiesInterface ||
      !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)")))
    return;
  const char* changedInterface = nullptr;
  GVariant* changed = nullptr;
  GVariant* invalidated = nullptr;
  g_variant_get(parameters, "(&s@a{sv}@as)", &changedInterface, &changed, &invalidated);
  // The "@" formats return new references, released here on every path out.
  OwnedVariant changedOwner(changed), invalidatedOwner(invalidated);
  if (std::string_view(changedInterface) != kPlayerInterface) return;
  update(player, changed, true);
  // Properties said to have changed without their values are read afresh.
  if (g_variant_n_children(invalidated) > 0) readProperties(sender);
  announceChanges();
}

void MprisBus::update(Player& player, GVariant* changes, bool isActivity) {
  const MprisPlayerProperties before = player.properties;
  player.properties.update(changes);
  // A player that repeats the same properties does not become the most recent one.
  if (isActivity && player.properties != before) noteActivity(player);
}

void MprisBus::noteActivity(Player& player) {
  // One counter serves all players, so the larger `lastActive` is the later activity.
  if (player.properties.hasTrack()) player.lastActive = ++activity_;
}

// Compares in order: having a track, playing, latest activity, earliest joining. A playing player
// with activity 3 beats a paused one with 7 if both have a track. The pointer is to a key of
// `players_`, so it lasts only as long as that entry.
const std::string* MprisBus::shownOwner() const {
  const std::string* best = nullptr;
  const Player* bestPlayer = nullptr;
  const auto rank = [](const Player& p) {
    return std::tuple(p.properties.hasTrack(),
                      p.properties.status == MprisPlayerProperties::Status::playing, p.lastActive,
                      // the first to join wins among players never active
                      std::numeric_limits<std::uint64_t>::max() - p.joined);
  };
  for (const auto& [owner, player] : players_) {
    if (!best || rank(player) > rank(*bestPlayer)) {
      best = &owner;
      bestPlayer = &player;
    }
  }
  return best;
}

void MprisBus::announceChanges() {
  std::optional<Shown> now;
  if (const std::string* owner = shownOwner()) {
    const Player& player = players_.at(*owner);
    now = Shown{*owner, player.properties, player.seeks};
  }
  if (now == shown_) return;
  const bool samePlayer = now && shown_ && now->owner == shown_->owner;
  shown_ = std::move(now);
  // Going to or from no player at all counts as a change of player. `shown_` is already updated
  // when the callback runs, on the bus thread.
  onChange_(samePlayer ? Change::information : Change::player);
}

// The answer is called on the bus thread.
void MprisBus::requestInformation(Answer answer) {
  runOnBus([this, answer = std::move(answer)]() mutable { answerInformation(std::move(answer)); });
}

void MprisBus::answerInformation(Answer answer) {
  const std::string* owner = shownOwner();
  if (!owner) {
    answer(std::nullopt);
    return;
  }
  Player& player = players_.at(*owner);
  player.waiting.push_back(std::move(answer));
  // A reading under way began before this request, so the answer stays in `waiting` for the next
  // one.
  if (!player.readingPosition) readPosition(*owner);
}

// MPRIS does not signal the position as it advances, so it is read for each round of answers. The
// exchange hands the waiting answers to this reading and leaves the list empty for later ones.
void MprisBus::readPosition(const std::string& owner) {
  Player& player = players_.at(owner);
  player.readingPosition = true;
  call(owner.c_str(), kObjectPath, kPropertiesInterface, "Get",
       g_variant_new("(ss)", kPlayerInterface, "Position"), "(v)",
       [this, owner, answers = std::exchange(player.waiting, {})](GVariant* reply) mutable {
         // Taken as the reply arrives, to pair the position with a time.
         const Date readAt = Date::now();
         const auto found = players_.find(owner);
         if (found == players_.end()) {
           // It left meanwhile: the player shown now answers, or none.
           for (auto& answer : answers) answerInformation(std::move(answer));
           return;
         }
         Player& read = found->second;
         read.readingPosition = false;
         // Stays empty when the reading fails; the answers still get the other information.
         std::optional<double> position;
         if (reply) {
           OwnedVariant value(g_variant_get_child_value(reply, 0));
           OwnedVariant inner(g_variant_get_variant(value.get()));
           position = mprisPositionSeconds(inner.get());
         }
         const InfoDictionary information = mprisInformation(
             read.properties, position, readAt, read.artwork.bytes(read.properties.artUrl));
         for (auto& answer : answers) answer(information);
         // Asked meanwhile: one more reading answers all of them.
         if (!read.waiting.empty()) readPosition(owner);
       });
}

// Numbers without a method here are ignored. The player is chosen when the block runs on the bus
// thread, so the command goes to the one shown then, and its result is not looked at.
void MprisBus::sendCommand(int command) {
  const char* method = command == 2   ? "PlayPause"
                       : command == 4 ? "Next"
                       : command == 5 ? "Previous"
                                      : nullptr;
  if (!method) return;
  runOnBus([this, method] {
    if (const std::string* owner = shownOwner())
      call(owner->c_str(), kObjectPath, kPlayerInterface, method, nullptr, nullptr,
           [](GVariant*) {});
  });
}

}  // namespace platform::mediaremote
