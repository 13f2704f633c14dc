#pragma once
// A plug-in's page commands as one table of name and handler, looked up once per call. The table is the list
// of the plug-in's commands: adding a command is one row, and a name cannot be listed without what it does.
// A plug-in keeps its table as a constant built once; reading it is safe from any thread.

#include <functional>
#include <initializer_list>
#include <map>
#include <string_view>
#include <utility>

namespace fw {

template <class Handler>
class CommandTable {
 public:
  CommandTable(std::initializer_list<std::pair<const std::string_view, Handler>> rows) : rows_(rows) {}

  // The handler of `command`, or nullptr when the plug-in has no such command.
  const Handler* find(std::string_view command) const {
    auto row = rows_.find(command);
    return row == rows_.end() ? nullptr : &row->second;
  }

  // Runs the handler of `command` with `args` (as std::invoke does: a member function takes its object first)
  // and returns true; returns false, running nothing, when the plug-in has no such command.
  template <class... Args>
  bool run(std::string_view command, Args&&... args) const {
    const Handler* handler = find(command);
    if (!handler) return false;
    std::invoke(*handler, std::forward<Args>(args)...);
    return true;
  }

 private:
  std::map<std::string_view, Handler, std::less<>> rows_;
};

}  // namespace fw
