# The page: built from web/ with npm and compressed into the asset table quorvane::page_assets
# (library quorvane_page_assets) by the framework's generator.

# The page build folder embedded into the program: QUORVANE_DIST_DIR if given; else the page's own build
# (<repo>/dist, built from web/ with npm whenever its sources change).
set(QUORVANE_DIST_DIR "" CACHE PATH "Embed this page build folder instead of building the page from web/")
if(QUORVANE_DIST_DIR)
  get_filename_component(dist_dir ${QUORVANE_DIST_DIR} ABSOLUTE)
  file(GLOB_RECURSE dist_inputs CONFIGURE_DEPENDS ${dist_dir}/*)
else()
  set(dist_dir ${PROJECT_SOURCE_DIR}/dist)
  set(web_dir ${PROJECT_SOURCE_DIR}/web)
  file(GLOB_RECURSE web_sources CONFIGURE_DEPENDS ${web_dir}/src/* ${web_dir}/public/* ${web_dir}/build/*)
  file(GLOB web_config CONFIGURE_DEPENDS ${web_dir}/index.html ${web_dir}/package.json ${web_dir}/package-lock.json
       ${web_dir}/*.config.* ${web_dir}/tsconfig*.json)
  find_program(NPM npm REQUIRED)
  set(page_stamp ${CMAKE_CURRENT_BINARY_DIR}/page-build.stamp)
  add_custom_command(
    OUTPUT ${page_stamp}
    COMMAND ${NPM} run build -- --outDir ${dist_dir} --emptyOutDir
    COMMAND ${CMAKE_COMMAND} -E touch ${page_stamp}
    WORKING_DIRECTORY ${web_dir}
    DEPENDS ${web_sources} ${web_config}
    COMMENT "Building the page (npm run build) into ${dist_dir}"
    USES_TERMINAL
    VERBATIM)
  set(dist_inputs ${page_stamp})
endif()
message(STATUS "Embedded page: ${dist_dir}")
fw_asset_table(quorvane_page_assets quorvane::page_assets ${dist_dir} DEPENDS ${dist_inputs})
