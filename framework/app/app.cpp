/*
 * Forwards App's run and handle to the AppCore it owns.
 */
#include "framework/app/app.hpp"

#include "framework/app/app_core.hpp"

namespace fw {

App::App(std::unique_ptr<AppCore> core) : core_(std::move(core)) {}
App::~App() = default;

int App::run() { return core_->run(); }
AppHandle App::handle() const { return core_->handle(); }

}  // namespace fw
