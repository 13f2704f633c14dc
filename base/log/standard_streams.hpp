#pragma once
// Standard input, output and error that the process was started without (a launcher may close them) are
// opened on /dev/null, so that no file opened later can take their numbers: a log file opened as descriptor
// 1 would receive every line meant for standard output as well as its own. The program calls it from its
// pre-initialisation array (src/main.cpp), before main and the shared libraries' constructors, so before
// anything opens a file or starts a thread.

namespace base::log {

// Opens /dev/null as each of descriptors 0, 1 and 2 that is not open. False if one could not be opened.
bool open_missing_standard_streams();

}  // namespace base::log
