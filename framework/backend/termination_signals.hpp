#pragma once
// The termination signals (SIGTERM, SIGINT, SIGHUP) before the event loop runs. Once caught they no longer end
// the process at once: each is recorded, and the event loop, when it starts, takes their handling over and ends
// straight away if one came, so that the application still exits the normal way and saves what it holds.
// Nothing is blocked: programs started by exec get the default handling back.

namespace fw::backend {

// Records the termination signals from now on. Call first thing in main.
void catch_termination_signals();

// The termination signal last recorded before the event loop took them over, or 0 if none came.
int early_termination_signal();

}  // namespace fw::backend
