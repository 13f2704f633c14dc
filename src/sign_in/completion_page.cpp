/*
 * Fills the compiled-in completion page's "{host}" and "{port}" placeholders with the address the
 * request was sent to.
 */
#include "src/sign_in/completion_page.hpp"

namespace quorvane::sign_in {
namespace {

void replace_all(std::string& text, std::string_view placeholder, std::string_view value) {
  // Stepping past the inserted value means a value that itself holds a placeholder is never
  // replaced again.
  for (std::size_t at = 0; (at = text.find(placeholder, at)) != std::string::npos; at += value.size())
    text.replace(at, placeholder.size(), value);
}

}  // namespace

std::string completion_page(std::string_view host, std::uint16_t port) {
  std::string page(completion_page_html());
  replace_all(page, "{host}", host);
  replace_all(page, "{port}", std::to_string(port));
  return page;
}

}  // namespace quorvane::sign_in
