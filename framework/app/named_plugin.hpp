#pragma once
// TEMPORARY: a plug-in that only holds its place (and name) in the registration order until the real one is
// merged. It knows no command, and says on standard error that it is a placeholder.

#include "framework/plugin/plugin.hpp"

#include <cstdio>
#include <string>

namespace fw {

class NamedPlugin final : public Plugin {
 public:
  explicit NamedPlugin(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }
  Result<void, std::string> init(const AppHandle&) override {
    std::fprintf(stderr, "placeholder plug-in: %s\n", name_.c_str());
    return {};
  }

 private:
  std::string name_;
};

}  // namespace fw
