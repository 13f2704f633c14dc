# The application context: configuration, package information, embedded page, window icon, permissions.
set(context_dir ${CMAKE_CURRENT_LIST_DIR})

# The program's version is the project's (the top CMakeLists.txt); the page's package states the same one.
set(page_package ${PROJECT_SOURCE_DIR}/web/package.json)
file(READ ${page_package} page_package_text)
string(JSON page_version GET ${page_package_text} version)
if(NOT page_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "web/package.json gives the version ${page_version}; the project's is ${PROJECT_VERSION} "
                      "(project() in CMakeLists.txt)")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${page_package})
configure_file(${context_dir}/app_context.cpp.in ${CMAKE_CURRENT_BINARY_DIR}/app_context.cpp @ONLY)

include(${context_dir}/page.cmake)
fw_acl_table(quorvane_acl quorvane::acl_table ${PROJECT_SOURCE_DIR}/permissions)

# The window icon's pixels, decoded from the PNG at build time.
find_program(IMAGEMAGICK NAMES convert magick REQUIRED)
set(icon_png ${PROJECT_SOURCE_DIR}/icons/32x32.png)
set(icon_rgba ${CMAKE_CURRENT_BINARY_DIR}/window_icon.rgba)
set(icon_source ${CMAKE_CURRENT_BINARY_DIR}/window_icon.cpp)
add_custom_command(
  OUTPUT ${icon_source}
  COMMAND ${IMAGEMAGICK} ${icon_png} -depth 8 rgba:${icon_rgba}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${icon_rgba} -DOUTPUT=${icon_source} -DSIZE=4096 -P ${context_dir}/embed_icon.cmake
  DEPENDS ${icon_png} ${context_dir}/embed_icon.cmake
  COMMENT "Decoding the window icon"
  VERBATIM)

quorvane_component(quorvane_context ${CMAKE_CURRENT_BINARY_DIR}/app_context.cpp ${icon_source}
  PUBLIC fw_context quorvane_page_assets quorvane_acl)

quorvane_test(quorvane_context_test ${context_dir}/app_context_test.cpp ${context_dir}/acl_table_test.cpp
                                    ${context_dir}/page_assets_test.cpp
  LINK quorvane_context fw_app fw_testing OpenSSL::Crypto
  DEFINITIONS REPO_DIR="${PROJECT_SOURCE_DIR}")
