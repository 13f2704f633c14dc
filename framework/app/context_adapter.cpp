#include "framework/app/context_adapter.hpp"

#include "framework/assets/serve.hpp"

#include <memory>

namespace fw {

AppSpec app_spec_from(Context context) {
  auto shared = std::make_shared<const Context>(std::move(context));
  const Config& config = shared->config;
  AppSpec spec;
  spec.product_name = config.product_name;
  spec.version = config.version.to_string();
  spec.identifier = config.identifier;
  if (const WindowConfig* window = config.window("main")) {
    spec.window.label = window->label;
    spec.window.title = window->title;
    spec.window.width = static_cast<int>(window->width);
    spec.window.height = static_cast<int>(window->height);
    spec.window.resizable = window->resizable;
    spec.window.closable = window->closable;
    spec.window.decorations = window->decorations;
    spec.window.visible = window->visible;
    spec.window.focus = window->focus;
    spec.window.fullscreen = window->fullscreen;
    spec.window.maximized = window->maximized;
    spec.window.always_on_top = window->always_on_top;
  }
  const Icon& icon = shared->default_window_icon;
  if (!icon.rgba.empty())
    spec.window.default_icon = backend::Icon{icon.width, icon.height, {icon.rgba.begin(), icon.rgba.end()}};
  spec.serve_asset = [shared](std::string_view path) {
    auto served = assets::serve(shared->assets, path);
    if (!served) return backend::Asset{};
    return backend::Asset{std::move(served->body), std::move(served->content_type)};
  };
  spec.granted = [shared](std::string_view command, std::string_view window, std::string_view webview,
                          bool local) { return shared->acl.find_grant(command, window, webview, local) != nullptr; };
  spec.scope_urls = [shared](std::string_view plugin) {
    std::vector<std::string> urls;
    if (const auto* scope = shared->acl.global_scope(plugin))
      urls.assign(scope->allow_urls.begin(), scope->allow_urls.end());
    return urls;
  };
  return spec;
}

}  // namespace fw
