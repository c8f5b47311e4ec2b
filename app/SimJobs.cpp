#include "app/SimJobs.h"

#include "app/ScratchDir.h"
#include "app/Sim.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace Cuehall {
namespace {

// Lines handed to a worker before it answered the first: one playing, one waiting, so that a
// worker never waits for the parent between two shots.
constexpr size_t kLinesInFlight = 2;
// Lines read ahead of the oldest unanswered one, per worker: keeps memory flat when one line takes
// long while the others go on.
constexpr uint64_t kReadAheadPerWorker = 64;

struct Line {
  uint64_t seq = 0;
  std::string text;
};

struct Answer {
  std::string text;
  bool error = false;
};

struct Worker {
  pid_t pid = -1;
  int toChild = -1;
  int fromChild = -1;
  std::string received;       // bytes of an answer not yet complete
  std::deque<Line> inFlight;  // sent, not yet answered, in the order sent
  std::unique_ptr<ScratchDir> dir;
};

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

// What a worker process does: one answer per line received, each led by '1' when it is an error
// and '0' when not. It never returns.
[[noreturn]] void WorkerMain(int inFd, int outFd, const std::filesystem::path& dir) {
  {
    ShotSimulator simulator(dir, true);
    FILE* in = fdopen(inFd, "r");
    char* buffer = nullptr;
    size_t capacity = 0;
    ssize_t length = 0;
    while (in && (length = getline(&buffer, &capacity, in)) >= 0) {
      std::string line(buffer, static_cast<size_t>(length));
      if (!line.empty() && line.back() == '\n') line.pop_back();
      bool error = false;
      std::string message = simulator.AnswerLine(line, error);
      message.insert(message.begin(), error ? '1' : '0');
      message.push_back('\n');
      if (!WriteAll(outFd, message)) break;
    }
    free(buffer);
  }
  // The worker empties its own folder, all workers at once as they end, rather than the parent
  // one after another once they all have (the parent still removes what a dead worker left).
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  // No static destructors: they belong to the parent (its scratch folders among them).
  _exit(0);
}

// A copy of the run's preferences database for one worker, so that workers never wait on one
// another's writes.
void CopyPreferences(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  for (const char* name : {"prefs.sqlite3", "prefs.sqlite3-wal"}) {
    if (std::filesystem::exists(from / name, ec)) {
      std::filesystem::copy_file(from / name, to / name, std::filesystem::copy_options::overwrite_existing, ec);
      if (ec) Engine::Log().warn("sim: cannot copy {} for a worker: {}", (from / name).string(), ec.message());
    }
  }
}

class Pool {
 public:
  Pool(const SimJobsOptions& options, std::ostream& out) : options_(options), out_(out) {
    workers_.resize(static_cast<size_t>(options.jobs));
    for (Worker& worker : workers_) {
      worker.dir = std::make_unique<ScratchDir>();
      CopyPreferences(options.dataDir, worker.dir->Path());
    }
    for (Worker& worker : workers_) Spawn(worker);
  }

  ~Pool() {
    for (Worker& worker : workers_) Stop(worker);
  }

  int Run(int inFd) {
    std::string pending;  // input bytes after the last complete line
    bool inputEnded = false;
    while (true) {
      HandOut();
      Flush();
      if (inputEnded && queue_.empty() && Idle()) break;

      std::vector<pollfd> fds;
      const bool readInput = !inputEnded && queue_.size() < workers_.size() &&
                             nextSeq_ - nextOut_ < kReadAheadPerWorker * workers_.size();
      if (readInput) fds.push_back({inFd, POLLIN, 0});
      for (const Worker& worker : workers_) fds.push_back({worker.fromChild, POLLIN, 0});
      if (poll(fds.data(), fds.size(), -1) < 0) {
        if (errno == EINTR) continue;
        throw std::runtime_error(std::string("sim: poll failed: ") + std::strerror(errno));
      }

      size_t next = 0;
      if (readInput) {
        if (fds[0].revents) inputEnded = ReadInput(inFd, pending);
        next = 1;
      }
      for (size_t i = 0; i < workers_.size(); ++i) {
        if (fds[next + i].revents) Receive(workers_[i]);
      }
    }
    return errors_;
  }

 private:
  void Spawn(Worker& worker) {
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) {
      throw std::runtime_error(std::string("sim: cannot make a pipe: ") + std::strerror(errno));
    }
    std::fflush(nullptr);
    out_.flush();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error(std::string("sim: cannot start a worker: ") + std::strerror(errno));
    if (pid == 0) {
      // The other workers' pipes must close in this process too, or they never see their end.
      for (const Worker& other : workers_) {
        if (other.toChild >= 0) close(other.toChild);
        if (other.fromChild >= 0) close(other.fromChild);
      }
      close(toChild[1]);
      close(fromChild[0]);
      WorkerMain(toChild[0], fromChild[1], worker.dir->Path());
    }
    close(toChild[0]);
    close(fromChild[1]);
    worker.pid = pid;
    worker.toChild = toChild[1];
    worker.fromChild = fromChild[0];
    worker.received.clear();
  }

  void Stop(Worker& worker) {
    if (worker.toChild >= 0) close(worker.toChild);
    if (worker.fromChild >= 0) close(worker.fromChild);
    worker.toChild = worker.fromChild = -1;
    if (worker.pid > 0) {
      int status = 0;
      while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
    worker.pid = -1;
  }

  bool Idle() const {
    for (const Worker& worker : workers_) {
      if (!worker.inFlight.empty()) return false;
    }
    return true;
  }

  // Gives queued lines to the workers with the fewest in flight.
  void HandOut() {
    while (!queue_.empty()) {
      Worker* best = nullptr;
      for (Worker& worker : workers_) {
        if (worker.inFlight.size() < kLinesInFlight && (!best || worker.inFlight.size() < best->inFlight.size())) {
          best = &worker;
        }
      }
      if (!best) return;
      Line line = std::move(queue_.front());
      queue_.pop_front();
      std::string message = line.text;
      message.push_back('\n');
      best->inFlight.push_back(std::move(line));
      // A worker that died takes its lines back when its end is read (Receive).
      WriteAll(best->toChild, message);
    }
  }

  // Writes the answers that are next in input order.
  void Flush() {
    bool wrote = false;
    for (auto it = answers_.find(nextOut_); it != answers_.end(); it = answers_.find(nextOut_)) {
      out_ << it->second.text << "\n";
      if (it->second.error) ++errors_;
      answers_.erase(it);
      ++nextOut_;
      wrote = true;
    }
    if (wrote) out_.flush();
  }

  // Reads what standard input has; returns true at its end.
  bool ReadInput(int fd, std::string& pending) {
    char buffer[65536];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
    if (n <= 0) {
      // A last line without its newline is a line too.
      if (!pending.empty()) Queue(std::move(pending));
      pending.clear();
      return true;
    }
    pending.append(buffer, static_cast<size_t>(n));
    size_t start = 0;
    for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n', start)) {
      Queue(pending.substr(start, end - start));
      start = end + 1;
    }
    pending.erase(0, start);
    return false;
  }

  void Queue(std::string text) {
    if (IsBlank(text)) return;
    queue_.push_back({nextSeq_++, std::move(text)});
  }

  void Receive(Worker& worker) {
    char buffer[65536];
    const ssize_t n = read(worker.fromChild, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
      Died(worker);
      return;
    }
    worker.received.append(buffer, static_cast<size_t>(n));
    size_t start = 0;
    for (size_t end = worker.received.find('\n', start); end != std::string::npos;
         end = worker.received.find('\n', start)) {
      if (!worker.inFlight.empty() && end > start) {
        const bool error = worker.received[start] == '1';
        answers_[worker.inFlight.front().seq] = {worker.received.substr(start + 1, end - start - 1), error};
        worker.inFlight.pop_front();
      }
      start = end + 1;
    }
    worker.received.erase(0, start);
  }

  // A worker ended without being asked to: the line it was playing gets an error, the lines it had
  // not started go back to the front of the queue, and a new worker takes its place.
  void Died(Worker& worker) {
    int status = 0;
    const pid_t pid = worker.pid;
    close(worker.toChild);
    close(worker.fromChild);
    worker.toChild = worker.fromChild = -1;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    worker.pid = -1;
    if (worker.inFlight.empty()) {
      // Nothing to blame on a line: the worker cannot run at all, and a new one would not either.
      throw std::runtime_error("sim: a worker process ended before playing anything");
    }
    const std::string how = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                                : "exit code " + std::to_string(WEXITSTATUS(status));
    Engine::Log().error("sim: a worker ended ({}) while playing a line", how);
    const nlohmann::ordered_json error{{"error", "the simulator stopped while playing this line (" + how + ")"}};
    answers_[worker.inFlight.front().seq] = {error.dump(), true};
    worker.inFlight.pop_front();
    while (!worker.inFlight.empty()) {
      queue_.push_front(std::move(worker.inFlight.back()));
      worker.inFlight.pop_back();
    }
    Spawn(worker);
  }

  [[maybe_unused]] const SimJobsOptions& options_;
  std::ostream& out_;
  std::vector<Worker> workers_;
  std::deque<Line> queue_;             // read, not yet handed to a worker, in input order
  std::map<uint64_t, Answer> answers_;  // answered, waiting for the lines before them
  uint64_t nextSeq_ = 0;
  uint64_t nextOut_ = 0;
  int errors_ = 0;
};

}  // namespace

int AvailableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

int RunSimJobs(const SimJobsOptions& options, int inFd, std::ostream& out) {
  // A worker's end is read from its pipe; writing to it must not kill the run.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  sigaction(SIGPIPE, &ignore, &previous);
  int errors = 0;
  {
    Pool pool(options, out);
    errors = pool.Run(inFd);
  }
  sigaction(SIGPIPE, &previous, nullptr);
  return errors;
}

}  // namespace Cuehall
