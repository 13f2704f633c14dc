/*
 * Turns the application context into the AppDescription the framework runs from. The context is
 * moved into a shared, const object, and the three closures (asset serving, grant checks and scope
 * URLs) each hold a share of it. That keeps the context alive after this function returns and as
 * long as any copy of the description lives. Window settings come only from the configured "main"
 * window; without one the description's window fields keep their defaults.
 */
#include "framework/app/context_adapter.hpp"

#include "framework/assets/serve.hpp"

#include <memory>

namespace fw {

AppDescription app_description_from(Context context, PageNames page) {
  // The closures below capture this pointer. Holding the context on the heap is what lets them
  // keep working after context itself is gone.
  auto shared = std::make_shared<const Context>(std::move(context));
  const Config& config = shared->config;
  AppDescription description;
  description.product_name = config.product_name;
  description.version = config.version.to_string();
  description.identifier = config.identifier;
  // Must come before serve_asset is built, because that lambda copies its log target from
  // description.page.
  description.page = std::move(page);
  if (const WindowConfig* window = config.window("main")) {
    description.window.label = window->label;
    description.window.title = window->title;
    // Width and height are converted to int.
    description.window.width = static_cast<int>(window->width);
    description.window.height = static_cast<int>(window->height);
    description.window.resizable = window->resizable;
    description.window.closable = window->closable;
    description.window.decorations = window->decorations;
    description.window.visible = window->visible;
    description.window.focus = window->focus;
    description.window.fullscreen = window->fullscreen;
    description.window.maximized = window->maximized;
    description.window.always_on_top = window->always_on_top;
  }
  const Icon& icon = shared->default_window_icon;
  // The icon is copied only when it has pixels. An empty rgba leaves default_icon unset.
  if (!icon.rgba.empty())
    description.window.default_icon = backend::Icon{icon.width, icon.height, {icon.rgba.begin(), icon.rgba.end()}};
  description.serve_asset = [shared, log_target = description.page.asset_log_target](std::string_view path) {
    auto served = assets::serve(shared->assets, path, log_target);
    // A path that assets::serve cannot answer gives a default-constructed Asset.
    if (!served) return backend::Asset{};
    return backend::Asset{std::move(served->body), std::move(served->content_type)};
  };
  description.granted = [shared](std::string_view command, std::string_view window, std::string_view webview,
                                 bool local) {
    // A command is granted exactly when the ACL finds a grant for this command, window, webview
    // and locality.
    return shared->acl.find_grant(command, window, webview, local) != nullptr;
  };
  description.scope_urls = [shared](std::string_view plugin) {
    std::vector<std::string> urls;
    // A plugin without a global scope gets an empty list.
    if (const auto* scope = shared->acl.global_scope(plugin))
      urls.assign(scope->allow_urls.begin(), scope->allow_urls.end());
    return urls;
  };
  return description;
}

}  // namespace fw
