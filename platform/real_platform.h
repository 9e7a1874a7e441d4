// The real services of the machine: the terminal or pipes of the standard
// streams, the system clock, the files of a directory.
#ifndef PLATFORM_REAL_PLATFORM_H_
#define PLATFORM_REAL_PLATFORM_H_

#include <memory>
#include <string>

#include "platform/platform.h"

/// The console on the file descriptors |in_fd| and |out_fd|. Installs the
/// handlers of SIGINT, SIGTERM and SIGHUP, which end a wait for input and
/// are reported by PendingSignal; the terminal mode is restored by every
/// wait before it returns and by the destructor.
std::unique_ptr<Console> NewStreamConsole(int in_fd, int out_fd);

/// The system clock, in local time.
std::unique_ptr<Clock> NewSystemClock();

/// The files of |directory| ("." for the current directory).
std::unique_ptr<Files> NewDirectoryFiles(std::string directory);

#endif  // PLATFORM_REAL_PLATFORM_H_
