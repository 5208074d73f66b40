// The adapter backend of NowPlayingService: the MediaRemoteAdapter stream, its silence check
// and exit watch, and its one-shot commands.
#include <algorithm>
#include <filesystem>

#include "bundle/Bundle.h"
#include "core/TextTrim.h"
#include "core/Utf8Text.h"
#include "foundation/Date.h"
#include "runloop/RunLoop.h"
#include "services/NowPlayingService.h"

namespace brimlet {

namespace {

constexpr const char* kPerl = "/usr/bin/perl";
constexpr double kSilenceLimit = 2.5;  // seconds from launch to the first decoded line

}  // namespace

std::optional<NowPlayingService::AdapterResources> NowPlayingService::adapterResources() const {
  const auto& bundle = platform::Bundle::main();
  const auto script = bundle.pathForResource("mediaremote-adapter", "pl");
  if (!script) return std::nullopt;
  const auto framework = bundle.privateFrameworksPath() / "MediaRemoteAdapter.framework";
  std::error_code error;
  if (!std::filesystem::exists(*script, error) || !std::filesystem::exists(framework, error))
    return std::nullopt;
  return AdapterResources{script->string(), framework.string()};
}

bool NowPlayingService::startAdapterStream() {
  const auto resources = adapterResources();
  if (!resources) return false;
  auto process = platform::Process::create(kPerl, {resources->scriptPath, resources->frameworkPath,
                                                   "stream", "--no-diff", "--debounce=150"});
  process->setStandardInput(platform::ChildStream::nullDevice);
  process->setStandardOutput(platform::ChildStream::pipe);
  process->setTerminationHandler(
      [poster = platform::RunLoop::main().poster(), weak = weak()](platform::Process& ended) {
        poster.post([weak, process = ended.shared_from_this()] {
          if (auto* self = weak.get())
            self->adapterDidTerminate(process, process->terminationStatus());
        });
      });
  if (auto error = launchAdapterProcess(process)) {
    log("failed to launch MediaRemoteAdapter: " + *error);
    return false;
  }
  adapterProcess_ = process;
  hasReceivedAdapterUpdate_ = false;
  backend_ = Backend::adapter;
  log("using MediaRemoteAdapter stream");
  // A flooding adapter waits for the main loop instead of growing memory, and a line too long
  // for any update (artwork included) is skipped unread.
  platform::LineReader::Limits limits;
  limits.maxLineLength = kMaxAdapterLineLength;
  limits.maxPendingBytes = 1 << 20;
  limits.onOverlongLine = [](std::size_t length) {
    log("skipped an adapter line of " + std::to_string(length) + " bytes, longer than " +
        std::to_string(kMaxAdapterLineLength));
  };
  platform::LineReader::Handlers handlers{
      nullptr,  // every line is prepared
      nullptr,  // the end of the output changes nothing: the process's end does
      [](const std::string& error) { log("adapter output stream error: " + error); }};
  // A line can carry megabytes of artwork: it is decoded on the reader's thread.
  handlers.prepareLine = [weak = weak()](std::string line) -> std::function<void()> {
    const auto trimmed = trimWhitespaceAndNewlines(line);
    if (trimmed.empty()) return nullptr;
    return [weak, decoded = nowplaying::decodeNowPlayingUpdate(trimmed)] {
      if (auto* self = weak.get()) self->handleAdapterLine(decoded);
    };
  };
  adapterOutputTask_ = std::make_unique<platform::LineReader>(
      process->takeStandardOutput(), std::move(handlers), std::move(limits));
  adapterBootstrapTask_ = platform::spawnMainTask([weak = weak()]() -> platform::Task {
    // Cut short by cancellation or not, the check below decides.
    [[maybe_unused]] const bool slept =
        co_await platform::sleepFor(platform::seconds(kSilenceLimit));
    if (platform::isTaskCancelled()) co_return;
    if (auto* self = weak.get()) self->checkAdapterSilence();
  });
  return true;
}

void NowPlayingService::checkAdapterSilence() {
  if (!isSetup_ || backend_ != Backend::adapter || hasReceivedAdapterUpdate_) return;
  log("adapter stream stayed silent, falling back to legacy MediaRemote");
  stopAdapterStream();
  startLegacyObservation();
}

void NowPlayingService::adapterDidTerminate(const std::shared_ptr<platform::Process>& process,
                                            int status) {
  // A process let go of earlier (stopped, or replaced by a later start) says nothing about
  // the current one.
  if (process != adapterProcess_) return;
  adapterProcess_.reset();
  if (!isSetup_ || backend_ != Backend::adapter) return;
  log("MediaRemoteAdapter exited with code " + std::to_string(status) +
      ", falling back to legacy MediaRemote");
  stopAdapterStream();
  startLegacyObservation();
}

void NowPlayingService::stopAdapterStream() {
  if (adapterBootstrapTask_) adapterBootstrapTask_->cancel();
  adapterBootstrapTask_.reset();
  adapterOutputTask_.reset();
  if (adapterProcess_ && adapterProcess_->isRunning()) endAdapterProcess(adapterProcess_);
  adapterProcess_.reset();
  hasReceivedAdapterUpdate_ = false;
}

void NowPlayingService::handleAdapterLine(const nowplaying::DecodedUpdate& decoded) {
  if (!decoded.update) {
    log("failed to decode adapter update: " + boundedForLog(decoded.error));
    return;
  }
  handleAdapterUpdate(*decoded.update);
}

void NowPlayingService::handleAdapterUpdate(const nowplaying::NowPlayingUpdate& update) {
  hasReceivedAdapterUpdate_ = true;
  if (adapterBootstrapTask_) adapterBootstrapTask_->cancel();
  adapterBootstrapTask_.reset();
  applySnapshot(nowplaying::snapshotFromAdapter(update.payload, platform::Date::now()));
}

bool NowPlayingService::runAdapterCommand(const std::string& function,
                                          const std::optional<std::string>& argument) {
  const auto resources = adapterResources();
  if (!resources) return false;
  std::vector<std::string> arguments{resources->scriptPath, resources->frameworkPath, function};
  if (argument) arguments.push_back(*argument);
  auto process = platform::Process::create(kPerl, std::move(arguments));
  process->setStandardInput(platform::ChildStream::nullDevice);
  process->setStandardOutput(platform::ChildStream::nullDevice);
  if (auto error = launchAdapterProcess(process)) {
    log("adapter command " + function + " failed: " + *error);
    return false;
  }
  return true;  // reaped by its own thread; nobody waits for it
}

std::optional<std::string> NowPlayingService::launchAdapterProcess(
    const std::shared_ptr<platform::Process>& process) {
  std::erase_if(adapterProcesses_, [](const auto& p) { return !p->isRunning(); });
  process->setLeadsProcessGroup();
  auto error = process->run();
  if (!error) adapterProcesses_.push_back(process);
  return error;
}

void NowPlayingService::endAdapterProcess(std::shared_ptr<platform::Process> process) {
  process->terminate();
  platform::spawnMainTask([process = std::move(process)]() -> platform::Task {
    co_await platform::sleepFor(kTerminationGrace);
    process->kill();  // nothing, once it has ended
  });
}

void NowPlayingService::terminateAdapterProcesses() {
  for (const auto& process : adapterProcesses_) process->terminate();
  const auto deadline = std::chrono::steady_clock::now() + kTerminationGrace;
  for (const auto& process : adapterProcesses_) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (!process->waitUntilExit(std::max(left, std::chrono::milliseconds(0)))) process->kill();
  }
  // Killed groups end at once; a last bounded wait lets their leaders be reaped.
  for (const auto& process : adapterProcesses_) process->waitUntilExit(kTerminationGrace);
  adapterProcesses_.clear();
}

}  // namespace brimlet
