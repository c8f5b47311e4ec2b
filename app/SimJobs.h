#pragma once

#include <filesystem>
#include <iosfwd>

namespace Cuehall {

/// How many shots a simulator run plays at once.
struct SimJobsOptions {
  int jobs = 1;                      ///< worker processes; 1 plays every line in this process
  std::filesystem::path dataDir;     ///< the run's data directory (copied for each worker)
  bool scratchData = false;          ///< the data directory is thrown away after the run
};

/// The cores this process may run on (its CPU affinity), at least 1.
int AvailableCores();

/// Plays the lines of `in` on `options.jobs` worker processes and writes their answers to `out` in
/// input order, byte for byte what a single process writes: lines are independent, so which worker
/// plays a line changes nothing. A worker that dies on a line answers that line with an error and
/// is replaced. Returns the number of lines that got an error.
///
/// Each worker plays in a copy of the data directory's preferences, so that workers never contend
/// for one database; what a line writes there is not kept.
int RunSimJobs(const SimJobsOptions& options, int inFd, std::ostream& out);

}  // namespace Cuehall
