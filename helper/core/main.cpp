// BrimletMain: the faceless helper the host starts as a child process. It takes no arguments
// and reads no settings.
#include <unistd.h>

#include <csignal>

#include "appkit/Application.h"
#include "core/AppDelegate.h"
#include "core/StandardDescriptors.h"
#include "io/DiagnosticLog.h"
#include "mediaremote/SystemMediaRemote.h"
#include "runloop/RunLoop.h"

int main() {
  // Before anything can write: a host that closed a stream must cost us that stream's lines,
  // never the process.
  std::signal(SIGPIPE, SIG_IGN);
  brimlet::openClosedStandardDescriptors();
  // A host that never reads standard error must not stop the helper once the pipe is full.
  platform::giveNonBlockingDescription(STDERR_FILENO);
  platform::RunLoop mainLoop;
  platform::ScopedMainLoop installed(mainLoop);
  // What the system provides at MediaRemote's path here: the desktop's media players.
  platform::mediaremote::SystemMediaRemote mediaRemote;
  auto& application = platform::Application::shared();
  brimlet::AppDelegate delegate;
  application.setDelegate(&delegate);
  application.run();
  return 0;
}
