/*
 * Runs a small D-Bus service on a thread with its own GMainContext. The constructor stores default
 * properties, starts the thread and waits until it has tried to connect and claim its name. From
 * then on the setters hand blocks to runAndWait, which runs them on the player thread, where the
 * bus's property reads are served too, so properties_ and connection_ need no lock. Incoming
 * method names go into calls_ under mutex_, because tests read them from other threads.
 * DBUS_SESSION_BUS_ADDRESS has to be set before construction.
 */
#include "mediaremote/testing/ScriptedMprisPlayer.h"

#include <cstdlib>
#include <memory>

namespace platform::mediaremote::testing {
namespace {

constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";

// The four properties listed here are the ones the constructor fills, so the getter's lookup with
// at() finds a value for each. A property added here needs a default there as well.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="PlayPause"/>
    <method name="Play"/>
    <method name="Pause"/>
    <method name="Next"/>
    <method name="Previous"/>
    <signal name="Seeked"><arg type="x" name="Position"/></signal>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Position" type="x" access="read"/>
    <property name="Rate" type="d" access="read"/>
  </interface>
</node>)";

}  // namespace

ScriptedMprisPlayer::ScriptedMprisPlayer(std::string instance)
    : name_("org.mpris.MediaPlayer2." + std::move(instance)),
      context_(g_main_context_new()),
      loop_(g_main_loop_new(context_, FALSE)) {
  // Each value is sunk from a floating to an owned reference, which set(), seek() or the
  // destructor later releases.
  properties_["PlaybackStatus"] = g_variant_ref_sink(g_variant_new_string("Stopped"));
  properties_["Position"] = g_variant_ref_sink(g_variant_new_int64(0));
  properties_["Rate"] = g_variant_ref_sink(g_variant_new_double(1.0));
  // A null builder for a{sv} gives an empty dictionary, meaning no track.
  properties_["Metadata"] = g_variant_ref_sink(g_variant_new("a{sv}", nullptr));
  thread_ = std::thread([this] { threadMain(); });
  std::unique_lock lock(mutex_);
  // The thread sets started_ whether or not it got a connection, so a missing bus does not hang
  // the constructor; joined() tells the outcome.
  ready_.wait(lock, [this] { return started_; });
}

ScriptedMprisPlayer::~ScriptedMprisPlayer() {
  // The order matters: leaving and quitting both need the loop to be running, and the variants,
  // loop and context may be released only after the join, when the thread can no longer touch
  // them.
  leave();
  runAndWait([this] { g_main_loop_quit(loop_); });
  thread_.join();
  for (auto& [name, value] : properties_) g_variant_unref(value);
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

void ScriptedMprisPlayer::threadMain() {
  // GDBus delivers method calls and property reads on the context that is the thread's default
  // when the object is registered, so this has to come before the connection and the registration.
  g_main_context_push_thread_default(context_);
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  connection_ =
      address
          ? g_dbus_connection_new_for_address_sync(
                address,
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, nullptr)
          : nullptr;
  if (connection_) {
    // With exit-on-close set, losing the bus would end the whole process, and the test with it.
    g_dbus_connection_set_exit_on_close(connection_, FALSE);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable vtable = {
        [](GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant*,
           GDBusMethodInvocation* invocation, gpointer self) {
          auto* player = static_cast<ScriptedMprisPlayer*>(self);
          {
            // The name is recorded before the reply is sent, so a caller that has its reply
            // already finds the method in calls().
            std::lock_guard lock(player->mutex_);
            player->calls_.push_back(method);
          }
          g_dbus_method_invocation_return_value(invocation, nullptr);
        },
        [](GDBusConnection*, const char*, const char*, const char*, const char* property, GError**,
           gpointer self) -> GVariant* {
          // GDBus drops one reference to the returned value, so one is added here to keep the
          // map's own intact.
          return g_variant_ref(static_cast<ScriptedMprisPlayer*>(self)->property(property));
        },
        nullptr,
        {}};
    // The object is registered before the name is requested, so a client that sees the name appear
    // can query it at once.
    registration_ = g_dbus_connection_register_object(connection_, kObjectPath, node->interfaces[0],
                                                      &vtable, this, nullptr, nullptr);
    g_dbus_node_info_unref(node);
    GVariant* reply = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", name_.c_str(), 4u /* do not queue */),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (reply) {
      guint32 result = 0;
      g_variant_get(reply, "(u)", &result);
      // Another result, such as the name already being taken, leaves joined_ false although the
      // connection stays open.
      joined_ = result == 1;  // the primary owner
      g_variant_unref(reply);
    }
  }
  {
    std::lock_guard lock(mutex_);
    started_ = true;
  }
  ready_.notify_all();
  g_main_loop_run(loop_);
  g_main_context_pop_thread_default(context_);
}

void ScriptedMprisPlayer::runAndWait(std::function<void()> block) {
  std::mutex doneMutex;
  std::condition_variable doneSignal;
  bool done = false;
  // This captures locals by reference and is itself passed by address, which holds only because
  // the function does not return before `done` is set.
  std::function<void()> task = [&] {
    block();
    std::lock_guard lock(doneMutex);
    done = true;
    // Notifying with the lock held keeps the waiter from returning, and destroying doneSignal,
    // while the notification is still in progress.
    doneSignal.notify_all();
  };
  g_main_context_invoke(
      context_,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        // The source runs once; a repeat would use a `task` that no longer exists.
        return G_SOURCE_REMOVE;
      },
      &task);
  std::unique_lock lock(doneMutex);
  doneSignal.wait(lock, [&] { return done; });
}

GVariant* ScriptedMprisPlayer::property(const std::string& name) const {
  return properties_.at(name);
}

void ScriptedMprisPlayer::announce(const std::string& name) {
  // Without a connection, or after leave(), the stored value still changes but no signal is sent.
  if (!connection_) return;
  GVariantBuilder changed;
  g_variant_builder_init(&changed, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&changed, "{sv}", name.c_str(), properties_.at(name));
  g_dbus_connection_emit_signal(
      connection_, nullptr, kObjectPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
      g_variant_new("(sa{sv}as)", kPlayerInterface, &changed, nullptr), nullptr);
  // Flushing means the signal has been written out by the time set() returns to the test.
  g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
}

void ScriptedMprisPlayer::set(const std::string& name, GVariant* value) {
  GVariant* owned = g_variant_ref_sink(value);
  runAndWait([&] {
    auto& slot = properties_[name];
    // The slot is null when the name was not stored before, as operator[] has just created it.
    if (slot) g_variant_unref(slot);
    slot = owned;
    announce(name);
  });
}

void ScriptedMprisPlayer::setTrack(const std::string& title, const std::string& artist,
                                   const std::string& album, gint64 lengthMicroseconds,
                                   const std::string& artUrl) {
  GVariantBuilder metadata;
  g_variant_builder_init(&metadata, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&metadata, "{sv}", "xesam:title", g_variant_new_string(title.c_str()));
  // The artist property is an array of strings, so one name becomes a one-item array; an empty
  // name gives an array holding an empty string, not an empty array.
  const char* artists[] = {artist.c_str(), nullptr};
  g_variant_builder_add(&metadata, "{sv}", "xesam:artist", g_variant_new_strv(artists, -1));
  g_variant_builder_add(&metadata, "{sv}", "xesam:album", g_variant_new_string(album.c_str()));
  g_variant_builder_add(&metadata, "{sv}", "mpris:length", g_variant_new_int64(lengthMicroseconds));
  if (!artUrl.empty())
    g_variant_builder_add(&metadata, "{sv}", "mpris:artUrl", g_variant_new_string(artUrl.c_str()));
  set("Metadata", g_variant_builder_end(&metadata));
}

// MPRIS reports jumps in position with Seeked and not PropertiesChanged, so this replaces the
// value itself and does not go through set(). A position of 1500000 means 1.5 seconds.
void ScriptedMprisPlayer::seek(gint64 positionMicroseconds) {
  runAndWait([&] {
    g_variant_unref(properties_["Position"]);
    properties_["Position"] = g_variant_ref_sink(g_variant_new_int64(positionMicroseconds));
    if (!connection_) return;
    g_dbus_connection_emit_signal(connection_, nullptr, kObjectPath, kPlayerInterface, "Seeked",
                                  g_variant_new("(x)", positionMicroseconds), nullptr);
    g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
  });
}

void ScriptedMprisPlayer::leave() {
  runAndWait([this] {
    // The destructor calls leave() again after a test has done so, and the null connection makes
    // that second call do nothing.
    if (!connection_) return;
    g_dbus_connection_unregister_object(connection_, registration_);
    // No release of the name is needed, since the bus drops it when the connection closes.
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
    connection_ = nullptr;
  });
}

std::vector<std::string> ScriptedMprisPlayer::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

}  // namespace platform::mediaremote::testing
