// Window and monitor getters of the GTK backend.
#include "framework/backend/gtk/gtk_backend.hpp"

#include <cmath>
#include <cstring>

namespace fw::backend::gtk {
namespace {

// Turns GDK's logical units into physical pixels; widening to 64 bits before multiplying rules out
// overflow, e.g. 1920 at scale 2 gives 3840.
std::int64_t physical(int logical, int scale) { return std::int64_t(logical) * scale; }

// Dark when the settings flag is set or the theme name ends in "-dark" or ":dark", e.g.
// "Adwaita-dark"; false when there are no default settings.
bool prefers_dark_theme() {
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return false;
  gboolean prefer_dark = FALSE;
  gchar* theme = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &theme, nullptr);
  const bool dark =
      prefer_dark || (theme && g_str_has_suffix(theme, "-dark")) || (theme && g_str_has_suffix(theme, ":dark"));
  g_free(theme);
  return dark;
}

}  // namespace

// Every rectangle is scaled by this monitor's own integer factor: a logical 1280x720 monitor at
// (1280, 0) with scale 2 reports position (2560, 0) and size 2560x1440. A missing model gives an
// empty name.
Monitor describe_monitor(GdkMonitor* monitor) {
  Monitor out;
  const int scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle area{};
  gdk_monitor_get_geometry(monitor, &area);
  out.position = {physical(area.x, scale), physical(area.y, scale)};
  out.size = {physical(area.width, scale), physical(area.height, scale)};
  GdkRectangle work{};
  gdk_monitor_get_workarea(monitor, &work);
  out.work_position = {physical(work.x, scale), physical(work.y, scale)};
  out.work_size = {physical(work.width, scale), physical(work.height, scale)};
  out.scale_factor = scale;
  const char* model = gdk_monitor_get_model(monitor);
  out.name = model ? model : "";
  return out;
}

// Returns nothing unless the window is open and the label matches the one it was opened with.
std::optional<WindowState> GtkBackend::window_state_impl(std::string_view label) const {
  if (!window_ || label != window_label_) return std::nullopt;
  GtkWindow* window = GTK_WINDOW(window_);
  WindowState state;
  const int scale = gtk_widget_get_scale_factor(window_);
  state.scale_factor = scale;
  state.title = gtk_window_get_title(window) ? gtk_window_get_title(window) : "";

  int width = 0, height = 0;
  gtk_window_get_size(window, &width, &height);
  state.inner_size = {physical(width, scale), physical(height, scale)};
  // Outer size stays equal to inner size when there is no GdkWindow yet; positions then keep their
  // defaults.
  state.outer_size = state.inner_size;

  GdkWindow* surface = gtk_widget_get_window(window_);
  if (surface) {
    int x = 0, y = 0;
    gdk_window_get_origin(surface, &x, &y);
    state.inner_position = {physical(x, scale), physical(y, scale)};
    GdkRectangle frame{};
    // The frame extents include the decorations, so the outer position and size cover the frame,
    // while the inner position is the origin of the window's own area.
    gdk_window_get_frame_extents(surface, &frame);
    state.outer_position = {physical(frame.x, scale), physical(frame.y, scale)};
    state.outer_size = {physical(frame.width, scale), physical(frame.height, scale)};
    const GdkWindowState flags = gdk_window_get_state(surface);
    state.minimized = flags & GDK_WINDOW_STATE_ICONIFIED;
    state.fullscreen = flags & GDK_WINDOW_STATE_FULLSCREEN;
    state.always_on_top = flags & GDK_WINDOW_STATE_ABOVE;
  }
  state.visible = gtk_widget_is_visible(window_);
  state.focused = gtk_window_is_active(window);
  state.maximized = gtk_window_is_maximized(window);
  state.decorated = gtk_window_get_decorated(window);
  state.resizable = gtk_window_get_resizable(window);
  state.closable = gtk_window_get_deletable(window);
  state.enabled = gtk_widget_is_sensitive(window_);
  state.dark_theme = prefers_dark_theme();
  return state;
}

// Needs both a GdkWindow and a display, and describes the monitor GDK reports for that window.
std::optional<Monitor> GtkBackend::current_monitor_impl(std::string_view label) const {
  if (!window_ || label != window_label_) return std::nullopt;
  GdkWindow* surface = gtk_widget_get_window(window_);
  GdkDisplay* display = gdk_display_get_default();
  if (!surface || !display) return std::nullopt;
  GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, surface);
  if (!monitor) return std::nullopt;
  return describe_monitor(monitor);
}

std::optional<Monitor> GtkBackend::primary_monitor_impl() const {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return std::nullopt;
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // When no primary monitor is reported, monitor 0 is used if there is one.
  if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return std::nullopt;
  return describe_monitor(monitor);
}

// The point is compared in physical pixels against half-open rectangles, and the first match in
// GDK's order wins; with a 3840-wide monitor at x 0, x 3840 lies outside it.
std::optional<Monitor> GtkBackend::monitor_at_impl(Position point) const {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return std::nullopt;
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    Monitor monitor = describe_monitor(gdk_display_get_monitor(display, i));
    if (point.x >= monitor.position.x && point.y >= monitor.position.y &&
        point.x < monitor.position.x + monitor.size.width && point.y < monitor.position.y + monitor.size.height)
      return monitor;
  }
  return std::nullopt;
}

// Empty when there is no default display; otherwise one entry for each monitor, in GDK's order.
std::vector<Monitor> GtkBackend::monitors_impl() const {
  std::vector<Monitor> out;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return out;
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
    out.push_back(describe_monitor(gdk_display_get_monitor(display, i)));
  return out;
}

// The pointer position is scaled by the window's factor, or by 1 when no window is open, not by
// the factor of the monitor under the pointer.
std::optional<Position> GtkBackend::cursor_position_impl() const {
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return std::nullopt;
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  const int scale = window_ ? gtk_widget_get_scale_factor(window_) : 1;
  return Position{physical(x, scale), physical(y, scale)};
}

}  // namespace fw::backend::gtk
