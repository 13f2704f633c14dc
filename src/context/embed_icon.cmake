# cmake -DINPUT=<rgba file> -DOUTPUT=<.cpp> -DSIZE=<bytes> -P embed_icon.cmake
# Writes the raw RGBA pixels of the window icon as a C++ array.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR bytes "${digits} / 2")
if(NOT bytes EQUAL SIZE)
  message(FATAL_ERROR "window icon: ${INPUT} holds ${bytes} bytes, expected ${SIZE}")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," values "${hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" values "${values}")
file(WRITE ${OUTPUT}.tmp
"// Generated at build time from icons/32x32.png; do not edit.\n\n#include \"src/context/window_icon.hpp\"\n\n"
"namespace quorvane {\n\nconst std::uint8_t kWindowIconRgba[kWindowIconBytes] = {\n${values}};\n\n}  // namespace quorvane\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
