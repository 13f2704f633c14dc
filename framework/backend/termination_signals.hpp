#pragma once
// The termination signals (SIGTERM, SIGINT, SIGHUP) before the event loop runs. The first one no longer ends the
// process at once: it is recorded, and the event loop, when it starts, takes their handling over and ends straight
// away if one came, so that the application still exits the normal way and saves what it holds. A second one
// before then ends the process at once by that signal's default action: set-up may hang for good (a display or
// session bus that accepts the connection and never answers), and only the user who insists can end it then.
// A signal the process was started with ignored (`nohup` ignores SIGHUP, a non-interactive shell starts its
// background jobs with SIGINT ignored) stays ignored, here and in the event loop, and counts as none.
// Nothing is blocked: a program started by exec gets the default handling of the caught ones back, and keeps
// the ignored ones ignored.

#include <array>
#include <csignal>

namespace fw::backend {

// The end of the desktop session, an interrupt, a closed terminal.
inline constexpr std::array<int, 3> kTerminationSignals{SIGTERM, SIGINT, SIGHUP};

// Whether `signal` is ignored now. Nothing in the program sets a termination signal to be ignored, so for
// those it says whether the process was started with it ignored.
bool is_ignored(int signal);

// Records the termination signals that are not ignored, from now on. Runs from the program's pre-initialisation
// array (src/main.cpp): before main and the shared libraries' constructors, while the process has one thread.
void catch_termination_signals();

// The termination signal recorded before the event loop took them over, or 0 if none came.
int early_termination_signal();

}  // namespace fw::backend
