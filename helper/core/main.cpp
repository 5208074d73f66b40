// BrimletMain: the faceless helper the host starts as a child process. It takes no arguments
// and reads no settings.
#include "appkit/Application.h"
#include "core/AppDelegate.h"
#include "core/StandardDescriptors.h"
#include "mediaremote/SystemMediaRemote.h"
#include "runloop/RunLoop.h"

int main() {
  brimlet::openClosedStandardDescriptors();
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
