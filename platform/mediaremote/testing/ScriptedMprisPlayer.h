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
// with PropertiesChanged, and records the calls it receives. It runs on a thread of its own;
// each call below returns once the player has done it.
//
// Threading: any thread.
class ScriptedMprisPlayer {
 public:
  enum class Joining { now, later };

  explicit ScriptedMprisPlayer(std::string instance, Joining joining = Joining::now);
  ~ScriptedMprisPlayer();
  ScriptedMprisPlayer(const ScriptedMprisPlayer&) = delete;
  ScriptedMprisPlayer& operator=(const ScriptedMprisPlayer&) = delete;

  // Joins the bus under its name, for a player made to join later: what it announced before
  // went to no one who follows players.
  void join();
  bool joined() const;
  // Stores `value` (floating references are taken) as the Player property `name` and
  // announces it.
  void set(const std::string& name, GVariant* value);
  // Stores and announces each of `values` in turn, all in one go, as a player that floods the
  // bus does; the last one stays.
  void setEach(const std::string& name, const std::vector<GVariant*>& values);
  // Stores `value` as the property `name` and says `count` times in one go that it changed,
  // without giving the value.
  void invalidate(const std::string& name, GVariant* value, int count);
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

  // A player that does not answer keeps the calls it receives unanswered, until it answers
  // again (then it answers them all) or leaves.
  void setAnswering(bool answering);
  // Returns once everything the player has sent so far has reached the bus daemon, which
  // therefore delivers it before anything sent by anyone from now on.
  void flushToBus();

  // The Player methods run so far (PlayPause, Next, ...), in order.
  std::vector<std::string> calls() const;
  // How many calls of `method` reached the player, answered or not: Player methods and the
  // property reads Get and GetAll.
  int received(const std::string& method) const;

  // Builds Metadata with these members: the value `set("Metadata", …)` takes.
  static GVariant* metadata(const std::string& title, const std::string& artist,
                            const std::string& album, gint64 lengthMicroseconds,
                            const std::string& artUrl = "");

 private:
  void runAndWait(std::function<void()> block);
  void threadMain();
  void requestName();
  void store(const std::string& name, GVariant* value);
  void emitChanged(const std::string& name);
  void flush();
  void receive(const char* interface, const char* method, GVariant* parameters,
               GDBusMethodInvocation* invocation);
  void answer(GDBusMethodInvocation* invocation);

  const std::string name_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  // The player thread's:
  GDBusConnection* connection_ = nullptr;
  guint registration_ = 0;
  std::map<std::string, GVariant*> properties_;
  bool answering_ = true;
  std::vector<GDBusMethodInvocation*> unanswered_;

  mutable std::mutex mutex_;
  std::condition_variable ready_;
  bool started_ = false;
  bool joined_ = false;
  std::vector<std::string> calls_;
  std::map<std::string, int> received_;
  std::thread thread_;
};

}  // namespace platform::mediaremote::testing
