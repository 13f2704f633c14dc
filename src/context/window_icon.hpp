#pragma once
// The default window icon: 32 by 32 pixels, 8-bit RGBA, row by row, made at build time from
// icons/32x32.png.

#include <cstddef>
#include <cstdint>

namespace quorvane {

inline constexpr std::uint32_t kWindowIconSide = 32;
inline constexpr std::size_t kWindowIconBytes = kWindowIconSide * kWindowIconSide * 4;  // 4,096
extern const std::uint8_t kWindowIconRgba[kWindowIconBytes];

}  // namespace quorvane
