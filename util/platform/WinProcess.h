// Starting, waiting for and ending processes, under their Windows names.
//
// CreateProcess starts a program named by a path (never searched along
// PATH) with a command line split the Windows way, optionally waiting about a
// second for it. The argument list is built before the fork, so the child
// only calls execve (or _exit): nothing allocates between fork and exec in a
// threaded process. A program that cannot be run is reported by the child's
// exit status 255.
//
// WaitPid polls the child on the monotonic clock; it takes no signal, so the
// process needs no alarm handler for it. InitAlarmHandler remains for code
// that uses the alarm signal itself.
#pragma once

#include <string>
#include <vector>

namespace vj {

// Starts `application` (may be null) with `commandLine` (may be null). The
// child's id goes to *pid when given (-1 when the fork failed). Without
// `wait`: true once the child is started. With it: waits up to 1000 ms;
// *stillRunning (when given) tells whether the child still runs; the result
// is true for a child still running, else true unless its exit status is 255;
// *exitCode (when given) receives that status (0 while it runs).
// False at once when `application` is given but not executable.
bool CreateProcess(const wchar_t* application, const wchar_t* commandLine, int* pid, signed char wait,
                   signed char* stillRunning, int* exitCode);

// Polls child `pid` until it ends or `timeout` milliseconds have passed (0:
// one poll). Returns the child's id when it has ended (and reaped it), 0
// while it runs, -1 when it cannot be waited for. *exitCode (when given)
// receives (status >> 8) & 0xFF of the last poll.
int WaitPid(int pid, unsigned timeout, int* exitCode);

// Installs `handler` (DefaultAlarmHandler for null) for SIGALRM, without
// restarting interrupted system calls.
void InitAlarmHandler(void (*handler)(int));
void DefaultAlarmHandler(int);

// Sends SIGTERM to one process; false for a pid of 0 or below (which would
// name a process group) or when the signal cannot be sent. The exit code is
// not used.
bool TerminateProcess(int pid, int exitCode);

// The argument list that CreateProcess passes, in UTF-8: the application
// first when given, then the arguments of the command line. False when a
// text is not valid Unicode.
bool _bDecoupeLigneCommande(const wchar_t* application, const wchar_t* commandLine, std::vector<std::string>& args);

}  // namespace vj
