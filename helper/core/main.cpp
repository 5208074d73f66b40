// BrimletMain: the faceless helper the host starts as a child process. It takes no arguments
// and reads no settings.
#include "appkit/Application.h"
#include "core/AppDelegate.h"
#include "runloop/RunLoop.h"

int main() {
  platform::RunLoop mainLoop;
  platform::ScopedMainLoop installed(mainLoop);
  auto& application = platform::Application::shared();
  brimlet::AppDelegate delegate;
  application.setDelegate(&delegate);
  application.run();
  return 0;
}
