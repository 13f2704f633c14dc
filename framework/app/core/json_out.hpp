/*
 * Hand-formatted JSON for window geometry and monitors, each built with fmt format strings where
 * doubled braces stand for literal ones. monitor_json nests the size, position and number helpers.
 */
#pragma once
// JSON forms of window geometry as the page reads them: {width, height}, {x, y} and monitors.

#include "framework/backend/backend.hpp"
#include "framework/plugin/invoke.hpp"

#include <fmt/format.h>

#include <string>

namespace fw {

inline std::string size_json(const backend::Size& s) {
  return fmt::format("{{\"width\":{},\"height\":{}}}", s.width, s.height);
}

inline std::string position_json(const backend::Position& p) { return fmt::format("{{\"x\":{},\"y\":{}}}", p.x, p.y); }

inline std::string bool_json(bool value) { return value ? "true" : "false"; }

inline std::string number_json(double value) {
  std::string text = fmt::format("{}", value);
  // fmt's shortest form prints 2.0 as "2", which becomes "2.0"; 1.25 and 1e+20 already contain "."
  // or "e" and stay as they are.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

inline std::string monitor_json(const backend::Monitor& m) {
  // An empty name is written as null; any other name goes through json_string.
  return fmt::format(
      "{{\"name\":{},\"size\":{},\"position\":{},\"workArea\":{{\"position\":{},\"size\":{}}},\"scaleFactor\":{}}}",
      m.name.empty() ? std::string("null") : json_string(m.name), size_json(m.size), position_json(m.position),
      position_json(m.work_position), size_json(m.work_size), number_json(m.scale_factor));
}

}  // namespace fw
