#include "framework/app/context_adapter.hpp"

#include <memory>

namespace fw {

AppSpec app_spec_from(AppContext context) {
  auto shared = std::make_shared<const AppContext>(std::move(context));
  AppSpec spec;
  spec.product_name = shared->product_name;
  spec.version = shared->version;
  spec.identifier = shared->identifier;
  spec.window.label = shared->window_label;
  spec.window.title = shared->window_title;
  spec.window.width = shared->width;
  spec.window.height = shared->height;
  spec.window.default_icon = backend::Icon{32, 32, shared->icon_rgba};
  spec.serve_asset = [shared](std::string_view path) {
    auto [body, type] = stand_in::serve(path);
    return backend::Asset{std::move(body), std::move(type)};
  };
  spec.granted = [shared](std::string_view command, std::string_view window, std::string_view webview,
                          bool local) { return stand_in::granted(command, window, webview, local); };
  spec.scope_urls = [shared](std::string_view plugin) { return stand_in::scope_urls(plugin); };
  return spec;
}

}  // namespace fw
