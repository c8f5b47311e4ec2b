/*
 * Runs a child program over two pipes and returns its combined output and exit code. One poll loop
 * feeds the input and drains the output in turn, ending when the child's output reaches its end;
 * only then is the child reaped. PlayScript builds on this by writing the script to a file and
 * passing its path to the game.
 */
#include "support/Process.h"

#include <cerrno>
#include <fstream>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input) {
  int toChild[2];
  int fromChild[2];
  if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(toChild[0], STDIN_FILENO);
    dup2(fromChild[1], STDOUT_FILENO);
    dup2(fromChild[1], STDERR_FILENO);
    // An inherited write end would keep the child's own standard input from ever reaching its end.
    close(toChild[1]);
    close(fromChild[0]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // _exit skips the exit handlers and stdio buffers copied from the parent; it is reached only
    // if execv failed.
    _exit(127);
  }
  close(toChild[0]);
  // While the parent held this end open, read could never report the end of the output.
  close(fromChild[1]);
  size_t written = 0;
  ProcessResult result;
  bool inputOpen = true;
  if (input.empty()) {
    close(toChild[1]);
    inputOpen = false;
  }
  char buffer[4096];
  for (;;) {
    // poll ignores a negative descriptor, which drops the input side once it is closed.
    pollfd fds[2] = {{fromChild[0], POLLIN, 0}, {inputOpen ? toChild[1] : -1, POLLOUT, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (inputOpen && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = write(toChild[1], input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      if (n <= 0 || written == input.size()) {
        close(toChild[1]);
        inputOpen = false;
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      const ssize_t n = read(fromChild[0], buffer, sizeof buffer);
      if (n <= 0) break;
      result.output.append(buffer, static_cast<size_t>(n));
    }
  }
  if (inputOpen) close(toChild[1]);
  close(fromChild[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by signal 9 gives 128 + 9 = 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace TestSupport

namespace TestSupport {

ProcessResult PlayScript(const std::string& binary, const std::filesystem::path& scriptFile, const std::string& script,
                         const std::filesystem::path& dataDir, int frames, const std::vector<std::string>& options) {
  // The temporary stream closes at the end of this statement, so the script is flushed before the
  // game opens it.
  std::ofstream(scriptFile) << script;
  std::vector<std::string> argv{binary, "--headless", "--data-dir", dataDir.string(), "--script", scriptFile.string(),
                                "--frames", std::to_string(frames)};
  argv.insert(argv.end(), options.begin(), options.end());
  return RunProcess(argv);
}

}  // namespace TestSupport
