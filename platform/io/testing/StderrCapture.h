#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace platform::fixtures {

// Sends this process's standard error to a file for the scope's lifetime, for lines that other
// threads write at moments of their own: `waitFor` looks at what has come so far until it holds
// the texts, and fails rather than hangs.
class StderrCapture {
 public:
  // Into `file` (removed with the capture); children started meanwhile inherit it too.
  explicit StderrCapture(std::filesystem::path file = std::filesystem::temp_directory_path() /
                                                      ("stderr-capture-" +
                                                       std::to_string(::getpid())))
      : file_(std::move(file)), saved_(::dup(STDERR_FILENO)) {
    const int out =
        ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
    ::dup2(out, STDERR_FILENO);
    ::close(out);
  }
  ~StderrCapture() {
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
  }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  std::string text() const {
    std::ifstream in(file_);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  // Whether every one of `texts` has been written, within `limit`.
  bool waitFor(const std::vector<std::string>& texts,
               std::chrono::milliseconds limit = std::chrono::seconds(10)) const {
    for (const auto deadline = std::chrono::steady_clock::now() + limit;;
         std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
      const std::string written = text();
      bool all = true;
      for (const auto& t : texts) all = all && written.find(t) != std::string::npos;
      if (all) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
    }
  }

 private:
  std::filesystem::path file_;
  int saved_;
};

}  // namespace platform::fixtures
