#pragma once

#include <gio/gio.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::mediaremote::testing {

// A media player for tests: it joins the session bus as org.mpris.MediaPlayer2.<instance>,
// serves the MPRIS Player interface from properties the test sets, announces every change
// with PropertiesChanged, and records the methods it is asked to run. It runs on a thread
// of its own; each call below returns once the player has done it.
//
// Threading: any thread.
class ScriptedMprisPlayer {
 public:
  explicit ScriptedMprisPlayer(std::string instance);
  ~ScriptedMprisPlayer();
  ScriptedMprisPlayer(const ScriptedMprisPlayer&) = delete;
  ScriptedMprisPlayer& operator=(const ScriptedMprisPlayer&) = delete;

  bool joined() const { return joined_; }
  // Stores `value` (floating references are taken) as the Player property `name` and
  // announces it.
  void set(const std::string& name, GVariant* value);
  // Metadata with these members (a length in microseconds, a "file:" or other artwork URL).
  void setTrack(const std::string& title, const std::string& artist, const std::string& album,
                gint64 lengthMicroseconds, const std::string& artUrl = "");
  void setStatus(const std::string& status) {
    set("PlaybackStatus", g_variant_new_string(status.c_str()));
  }
  // The position the player reports from now on, and a Seeked signal.
  void seek(gint64 positionMicroseconds);
  // Leaves the bus, as a player that quits does.
  void leave();

  // The names of the methods called so far, in order.
  std::vector<std::string> calls() const;

 private:
  void runAndWait(std::function<void()> block);
  void threadMain();
  GVariant* property(const std::string& name) const;
  void announce(const std::string& name);

  const std::string name_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  guint registration_ = 0;
  bool joined_ = false;
  std::map<std::string, GVariant*> properties_;  // the player thread's
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  bool started_ = false;
  std::vector<std::string> calls_;
  std::thread thread_;
};

}  // namespace platform::mediaremote::testing
