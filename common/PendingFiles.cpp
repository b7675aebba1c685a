#include "common/PendingFiles.h"

#include <atomic>
#include <csignal>

#include "common/WindowsApi.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace common {
namespace {

// A run has at most a few output files open at once. The stop handler may run at any moment
// (on Windows on a thread of its own), so the table is a fixed array of atomic pointers,
// which it reads without a lock.
constexpr int kSlotCount = 16;
std::atomic<const TNativeChar*> pending[kSlotCount];
static_assert(std::atomic<const TNativeChar*>::is_always_lock_free);

void RemoveEveryPendingFile() {
  for (auto& slot : pending) {
    if (const TNativeChar* name = slot.load()) {
#ifdef _WIN32
      // The file is open with delete sharing: it goes when the process closes it.
      DeleteFileW(name);
#else
      ::unlink(name);
#endif
    }
  }
}

#ifdef _WIN32

BOOL WINAPI StopHandler(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT ||
      event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    RemoveEveryPendingFile();
  }
  // The system's own handler then ends the process as it would have.
  return FALSE;
}

void InstallStopHandlers() { SetConsoleCtrlHandler(StopHandler, TRUE); }

#else

extern "C" void StopHandler(int signal_number) {
  RemoveEveryPendingFile();
  // The action is the default again (SA_RESETHAND); the signal, blocked while this runs, ends
  // the process once the handler returns, so its status still says which signal stopped it.
  ::raise(signal_number);
}

// Every signal whose default action ends the process, but the faults (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT, SIGTRAP, SIGSYS), which stay with the system and the sanitizers: a run
// manager may stop a run by any of these, a closed terminal sends SIGHUP, a reader that went
// away SIGPIPE, a CPU or file size limit SIGXCPU or SIGXFSZ.
constexpr int kStopSignals[] = {
    SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

void InstallStopHandler(int signal_number) {
  struct sigaction old_action {};
  // Only a signal left at its default: one the starter chose to ignore (nohup, a background
  // job) stays ignored, and one a tool handles (a profiler) stays with it.
  if (::sigaction(signal_number, nullptr, &old_action) != 0 || (old_action.sa_flags & SA_SIGINFO) != 0 ||
      old_action.sa_handler != SIG_DFL) {
    return;
  }
  struct sigaction action {};
  action.sa_handler = StopHandler;
  // Every stop signal waits while the handler runs, so that two of them remove the files once.
  sigemptyset(&action.sa_mask);
  for (const int other : kStopSignals) sigaddset(&action.sa_mask, other);
  action.sa_flags = static_cast<int>(SA_RESETHAND);
  ::sigaction(signal_number, &action, nullptr);
}

void InstallStopHandlers() {
  for (const int signal_number : kStopSignals) InstallStopHandler(signal_number);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  // The real-time signals end the process too.
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) InstallStopHandler(signal_number);
#endif
}

#endif

}  // namespace

bool AddPendingFile(const TNativeChar* name) {
  static const bool installed = (InstallStopHandlers(), true);
  (void)installed;
  for (auto& slot : pending) {
    const TNativeChar* empty = nullptr;
    if (slot.compare_exchange_strong(empty, name)) return true;
  }
  return false;
}

void RemovePendingFile(const TNativeChar* name) {
  for (auto& slot : pending) {
    const TNativeChar* expected = name;
    if (slot.compare_exchange_strong(expected, nullptr)) return;
  }
}

}  // namespace common
