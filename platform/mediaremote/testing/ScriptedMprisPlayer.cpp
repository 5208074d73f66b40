/*
 * Plays a media player over a real D-Bus connection. One thread runs a GLib main loop; the public
 * calls that act on the player hand it a block through runAndWait and wait for it. While that
 * thread runs, it alone touches the connection, the properties and the pending calls, so these
 * need no lock. What other threads read directly (calls, counts, joined) sits behind mutex_.
 * Incoming calls arrive in receive, which counts them and either answers from properties_ or keeps
 * them for later.
 */
#include "mediaremote/testing/ScriptedMprisPlayer.h"

#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>

namespace platform::mediaremote::testing {
namespace {

constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";
constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";

// GDBus checks incoming calls against this description: a Player method that is not listed is
// refused by the library and never reaches receive.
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

// The properties are filled in before the thread starts, so two threads never touch the map at
// once. The constructor returns only after the thread has tried to connect.
ScriptedMprisPlayer::ScriptedMprisPlayer(std::string instance, Joining joining)
    : name_("org.mpris.MediaPlayer2." + std::move(instance)),
      context_(g_main_context_new()),
      loop_(g_main_loop_new(context_, FALSE)) {
  properties_["PlaybackStatus"] = g_variant_ref_sink(g_variant_new_string("Stopped"));
  properties_["Position"] = g_variant_ref_sink(g_variant_new_int64(0));
  properties_["Rate"] = g_variant_ref_sink(g_variant_new_double(1.0));
  properties_["Metadata"] = g_variant_ref_sink(g_variant_new("a{sv}", nullptr));
  thread_ = std::thread([this] { threadMain(); });
  {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return started_; });
  }
  // Done after the lock is released: requestName takes mutex_ on the player thread while this
  // thread waits for it, so joining under the lock would deadlock.
  if (joining == Joining::now) join();
}

// The order matters: leave and the block that quits the loop both need the loop running. Only when
// the thread has ended can the values, the loop and the context be released.
ScriptedMprisPlayer::~ScriptedMprisPlayer() {
  leave();
  runAndWait([this] { g_main_loop_quit(loop_); });
  thread_.join();
  for (auto& [name, value] : properties_) g_variant_unref(value);
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

void ScriptedMprisPlayer::threadMain() {
  // GDBus delivers an object's calls in the thread-default context of the thread that registers
  // it. Pushing context_ first is what makes receive run in this loop.
  g_main_context_push_thread_default(context_);
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // A connection of its own, not the process's shared one, so that several players in a test have
  // separate bus identities and closing one leaves the others alone. It is null without an address
  // or when connecting fails; later steps check for that.
  connection_ =
      address
          ? g_dbus_connection_new_for_address_sync(
                address,
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, nullptr)
          : nullptr;
  if (connection_) {
    g_dbus_connection_set_exit_on_close(connection_, FALSE);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    // Without property handlers the property reads come as calls too, so that the player can
    // count them and leave them unanswered.
    static const GDBusInterfaceVTable vtable = {
        [](GDBusConnection*, const char*, const char*, const char* interface, const char* method,
           GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
          static_cast<ScriptedMprisPlayer*>(self)->receive(interface, method, parameters,
                                                           invocation);
        },
        nullptr,
        nullptr,
        {}};
    registration_ = g_dbus_connection_register_object(connection_, kObjectPath, node->interfaces[0],
                                                      &vtable, this, nullptr, nullptr);
    g_dbus_node_info_unref(node);
  }
  {
    std::lock_guard lock(mutex_);
    // Set even when there is no connection, or the constructor would wait for ever.
    started_ = true;
  }
  ready_.notify_all();
  g_main_loop_run(loop_);
  g_main_context_pop_thread_default(context_);
}

void ScriptedMprisPlayer::join() {
  runAndWait([this] { requestName(); });
}

void ScriptedMprisPlayer::requestName() {
  if (!connection_) return;
  GVariant* reply = g_dbus_connection_call_sync(
      connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "RequestName", g_variant_new("(su)", name_.c_str(), 4u /* do not queue */),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  if (!reply) return;
  guint32 result = 0;
  g_variant_get(reply, "(u)", &result);
  g_variant_unref(reply);
  std::lock_guard lock(mutex_);
  // The daemon replies 1 when the name now belongs to this connection, and 3 when another has it
  // and queueing was declined; 3 gives false.
  joined_ = result == 1;  // the primary owner
}

bool ScriptedMprisPlayer::joined() const {
  std::lock_guard lock(mutex_);
  return joined_;
}

// Runs `block` on the player thread and returns when it has finished. The task and its signalling
// objects live in this stack frame, hence the wait at the end. A caller must not hold mutex_ if
// the block takes it.
void ScriptedMprisPlayer::runAndWait(std::function<void()> block) {
  std::mutex doneMutex;
  std::condition_variable doneSignal;
  bool done = false;
  std::function<void()> task = [&] {
    block();
    std::lock_guard lock(doneMutex);
    done = true;
    // Notified under the lock, so that the waiter cannot return and destroy doneSignal while it is
    // still in use.
    doneSignal.notify_all();
  };
  g_main_context_invoke(
      context_,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        // Runs once only: the pointer to the task dangles after runAndWait returns.
        return G_SOURCE_REMOVE;
      },
      &task);
  std::unique_lock lock(doneMutex);
  doneSignal.wait(lock, [&] { return done; });
}

// A call is counted on arrival but listed in calls_ only when it is carried out. A PlayPause that
// comes while answering_ is false makes received("PlayPause") 1 and leaves calls() empty until
// setAnswering(true).
void ScriptedMprisPlayer::receive(const char* interface, const char* method, GVariant*,
                                  GDBusMethodInvocation* invocation) {
  {
    std::lock_guard lock(mutex_);
    ++received_[method];
    if (std::string_view(interface) == kPlayerInterface && answering_) calls_.push_back(method);
  }
  if (!answering_) {
    unanswered_.push_back(invocation);
    return;
  }
  answer(invocation);
}

// The return functions take the invocation over, so each one is answered once and not used
// afterwards. Player methods get an empty reply and change no property: PlayPause leaves
// PlaybackStatus as it was.
void ScriptedMprisPlayer::answer(GDBusMethodInvocation* invocation) {
  const std::string_view interface = g_dbus_method_invocation_get_interface_name(invocation);
  const std::string_view method = g_dbus_method_invocation_get_method_name(invocation);
  GVariant* parameters = g_dbus_method_invocation_get_parameters(invocation);
  if (interface != kPropertiesInterface) {
    g_dbus_method_invocation_return_value(invocation, nullptr);
    return;
  }
  if (method == "GetAll") {
    GVariantBuilder all;
    g_variant_builder_init(&all, G_VARIANT_TYPE_VARDICT);
    for (const auto& [name, value] : properties_)
      g_variant_builder_add(&all, "{sv}", name.c_str(), value);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(a{sv})", &all));
    return;
  }
  const char* property = "";
  if (method == "Get") g_variant_get(parameters, "(&s&s)", nullptr, &property);
  const auto found = properties_.find(property);
  if (found == properties_.end()) {
    g_dbus_method_invocation_return_dbus_error(
        invocation, "org.freedesktop.DBus.Error.UnknownProperty", "no such readable property");
    return;
  }
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", found->second));
}

void ScriptedMprisPlayer::setAnswering(bool answering) {
  runAndWait([&] {
    answering_ = answering;
    if (!answering) return;
    // The list is emptied first and answered oldest first; the method name is copied before answer
    // gives the invocation away.
    for (GDBusMethodInvocation* invocation : std::exchange(unanswered_, {})) {
      if (std::string_view(g_dbus_method_invocation_get_interface_name(invocation)) ==
          kPlayerInterface) {
        std::lock_guard lock(mutex_);
        calls_.push_back(g_dbus_method_invocation_get_method_name(invocation));
      }
      answer(invocation);
    }
  });
}

void ScriptedMprisPlayer::flushToBus() {
  runAndWait([this] {
    if (!connection_) return;
    // The daemon handles a connection's messages in order: once it answers, it has passed on
    // everything sent before.
    GVariant* reply = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetId", nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (reply) g_variant_unref(reply);
  });
}

// Takes over the caller's reference to `value` and drops the one to the value it replaces. A new
// name starts with a null slot.
void ScriptedMprisPlayer::store(const std::string& name, GVariant* value) {
  auto& slot = properties_[name];
  if (slot) g_variant_unref(slot);
  slot = value;
}

// The property must be stored before this: at() throws for an unknown name.
void ScriptedMprisPlayer::emitChanged(const std::string& name) {
  if (!connection_) return;
  GVariantBuilder changed;
  g_variant_builder_init(&changed, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&changed, "{sv}", name.c_str(), properties_.at(name));
  g_dbus_connection_emit_signal(
      connection_, nullptr, kObjectPath, kPropertiesInterface, "PropertiesChanged",
      g_variant_new("(sa{sv}as)", kPlayerInterface, &changed, nullptr), nullptr);
}

// Waits until the queued messages are written to the socket. That is less than flushToBus, which
// waits for the daemon to have handled them.
void ScriptedMprisPlayer::flush() {
  if (connection_) g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
}

void ScriptedMprisPlayer::set(const std::string& name, GVariant* value) {
  setEach(name, {value});
}

void ScriptedMprisPlayer::setEach(const std::string& name, const std::vector<GVariant*>& values) {
  std::vector<GVariant*> owned;
  // Each reference taken here passes on to store. One block emits the whole series, so the loop
  // serves no incoming call between two values.
  for (GVariant* value : values) owned.push_back(g_variant_ref_sink(value));
  runAndWait([&] {
    for (GVariant* value : owned) {
      store(name, value);
      emitChanged(name);
    }
    flush();
  });
}

// The value is stored once, before the first signal, so a reader that asks after one of them gets
// the new value. Each signal carries an empty dictionary of changes and lists the name as
// invalidated.
void ScriptedMprisPlayer::invalidate(const std::string& name, GVariant* value, int count) {
  GVariant* owned = g_variant_ref_sink(value);
  runAndWait([&] {
    store(name, owned);
    if (!connection_) return;
    const char* names[] = {name.c_str(), nullptr};
    for (int i = 0; i < count; ++i)
      g_dbus_connection_emit_signal(
          connection_, nullptr, kObjectPath, kPropertiesInterface, "PropertiesChanged",
          g_variant_new("(sa{sv}^as)", kPlayerInterface, nullptr, names), nullptr);
    flush();
  });
}

// Returns a floating reference, which set or setEach takes over. The artist goes out as a list of
// one name, and an empty artUrl leaves the artwork member out.
GVariant* ScriptedMprisPlayer::metadata(const std::string& title, const std::string& artist,
                                        const std::string& album, gint64 lengthMicroseconds,
                                        const std::string& artUrl) {
  GVariantBuilder metadata;
  g_variant_builder_init(&metadata, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&metadata, "{sv}", "xesam:title", g_variant_new_string(title.c_str()));
  const char* artists[] = {artist.c_str(), nullptr};
  g_variant_builder_add(&metadata, "{sv}", "xesam:artist", g_variant_new_strv(artists, -1));
  g_variant_builder_add(&metadata, "{sv}", "xesam:album", g_variant_new_string(album.c_str()));
  g_variant_builder_add(&metadata, "{sv}", "mpris:length", g_variant_new_int64(lengthMicroseconds));
  if (!artUrl.empty())
    g_variant_builder_add(&metadata, "{sv}", "mpris:artUrl", g_variant_new_string(artUrl.c_str()));
  return g_variant_builder_end(&metadata);
}

void ScriptedMprisPlayer::setTrack(const std::string& title, const std::string& artist,
                                   const std::string& album, gint64 lengthMicroseconds,
                                   const std::string& artUrl) {
  set("Metadata", metadata(title, artist, album, lengthMicroseconds, artUrl));
}

void ScriptedMprisPlayer::seek(gint64 positionMicroseconds) {
  runAndWait([&] {
    // Seeked announces the position, with no PropertiesChanged; storing it first lets a read that
    // follows the signal see the same number.
    store("Position", g_variant_ref_sink(g_variant_new_int64(positionMicroseconds)));
    if (!connection_) return;
    g_dbus_connection_emit_signal(connection_, nullptr, kObjectPath, kPlayerInterface, "Seeked",
                                  g_variant_new("(x)", positionMicroseconds), nullptr);
    flush();
  });
}

// Pending calls get an error before the connection closes, since no reply can be sent afterwards,
// and are not added to calls_. Closing also gives up the bus name. A second call finds no
// connection and does nothing, so the destructor can follow an explicit leave.
void ScriptedMprisPlayer::leave() {
  runAndWait([this] {
    if (!connection_) return;
    for (GDBusMethodInvocation* invocation : std::exchange(unanswered_, {}))
      g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed",
                                                 "the player left");
    g_dbus_connection_unregister_object(connection_, registration_);
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
    connection_ = nullptr;
  });
}

std::vector<std::string> ScriptedMprisPlayer::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

int ScriptedMprisPlayer::received(const std::string& method) const {
  std::lock_guard lock(mutex_);
  const auto found = received_.find(method);
  return found == received_.end() ? 0 : found->second;
}

}  // namespace platform::mediaremote::testing
