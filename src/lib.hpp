#pragma once
// The program's start: registers the plug-ins in their fixed order, the setup hook and the command handler,
// builds the application context on a thread of its own, builds the application and runs its event loop.

namespace brenlo {

// Returns the process's exit status: the event loop's (0), or 101 when start-up fails.
int run();

// Test builds only: let a WebDriver session drive the window (main sees "--automation").
void allow_automation();

}  // namespace brenlo
