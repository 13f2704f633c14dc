# How every part of the tree is built: a component library, its tests, its fuzz targets and the sources the
# build generates. Each folder's CMakeLists.txt names its files and dependencies through these functions only.
#
# Headers are included by their path from the top of the repository ("framework/bridge/bridge.hpp"); a
# component makes that root public once, so whatever links it finds every header the same way.

# quorvane_component(<name> <source>... [PUBLIC <dependency>...] [PRIVATE <dependency>...])
# A static library of the given sources.
# quorvane_component(<name> HEADER_ONLY [PUBLIC <dependency>...])
# A library of headers only: what links it finds them, and their dependencies.
function(quorvane_component name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "HEADER_ONLY" "" "PUBLIC;PRIVATE")
  if(arg_HEADER_ONLY)
    if(arg_UNPARSED_ARGUMENTS OR arg_PRIVATE)
      message(FATAL_ERROR "quorvane_component(${name} HEADER_ONLY): no sources and no PRIVATE dependencies")
    endif()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${arg_PUBLIC})
    return()
  endif()
  if(NOT arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quorvane_component(${name}): no sources")
  endif()
  add_library(${name} STATIC ${arg_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
endfunction()

# quorvane_test(<name>_test <source>... [LINK <dependency>...] [DEFINITIONS <definition>...]
#               [DEPENDS <target>...] [RESOURCE_LOCK <lock>])
# A GoogleTest program, each of its tests registered with CTest under its own name. Built only with
# QUORVANE_TESTS, after the DEPENDS targets (programs it starts). Tests that hold the same RESOURCE_LOCK never
# run at the same time.
function(quorvane_test name)
  if(NOT QUORVANE_TESTS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "RESOURCE_LOCK" "LINK;DEFINITIONS;DEPENDS")
  if(NOT name MATCHES "_test$")
    message(FATAL_ERROR "quorvane_test(${name}): test programs are named <thing>_test")
  endif()
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${arg_LINK} GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE ${arg_DEFINITIONS})
  if(arg_DEPENDS)
    add_dependencies(${name} ${arg_DEPENDS})
  endif()
  # Under ThreadSanitizer a test program takes longer to list its tests than discovery at build time allows
  # while the build keeps the machine busy: there the tests are listed when CTest runs.
  set(discovery)
  if(QUORVANE_TSAN)
    set(discovery DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
  endif()
  if(arg_RESOURCE_LOCK)
    gtest_discover_tests(${name} ${discovery} PROPERTIES RESOURCE_LOCK ${arg_RESOURCE_LOCK})
  else()
    gtest_discover_tests(${name} ${discovery})
  endif()
endfunction()

# quorvane_node_test(<name> <argument>...)
# A test run by Node.js (node <arguments>). Built only with QUORVANE_TESTS; a missing Node.js is then an error
# of the configure step, never a test left out.
function(quorvane_node_test name)
  if(NOT QUORVANE_TESTS)
    return()
  endif()
  find_program(NODE_EXECUTABLE node)
  if(NOT NODE_EXECUTABLE)
    message(FATAL_ERROR "quorvane_node_test(${name}): the tests need Node.js (node) on the PATH")
  endif()
  add_test(NAME ${name} COMMAND ${NODE_EXECUTABLE} ${ARGN})
endfunction()

# quorvane_fuzz_target(<name> <source>... LINK <dependency>...)
# A libFuzzer program, its seed inputs in fuzz/seeds/<name>/ beside the calling CMakeLists.txt. Built only with
# QUORVANE_FUZZ and clang. Each is recorded in the list that scripts/fuzz.sh runs (quorvane_fuzz_target_list).
function(quorvane_fuzz_target name)
  if(NOT QUORVANE_FUZZ OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINK")
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${arg_LINK})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  set_property(GLOBAL APPEND_STRING PROPERTY quorvane_fuzz_targets
               "${name}\t$<TARGET_FILE:${name}>\t${CMAKE_CURRENT_SOURCE_DIR}/fuzz/seeds/${name}\n")
endfunction()

# quorvane_fuzz_target_list()
# Called once after every folder: writes <build>/fuzz_targets.tsv, a line per fuzz target of the build
# (name, program, seed folder, separated by tabs), which scripts/fuzz.sh runs. A build that makes fuzz targets
# (QUORVANE_FUZZ with clang) writes it even when it lists none; any other build removes an old one.
function(quorvane_fuzz_target_list)
  set(list ${CMAKE_BINARY_DIR}/fuzz_targets.tsv)
  if(NOT QUORVANE_FUZZ OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    file(REMOVE ${list})
    return()
  endif()
  get_property(targets GLOBAL PROPERTY quorvane_fuzz_targets)
  file(GENERATE OUTPUT ${list} CONTENT "${targets}")
endfunction()

# quorvane_generated_component(<name> GENERATOR <program> INPUT <path> FUNCTION <qualified function>
#                              COMMENT <text> [DEPENDS <file>...] [PUBLIC <dependency>...])
# A library of one source that <program> writes at build time from <path>: the program is run as
# `<program> <path> <source> <function>` whenever it or one of the DEPENDS changes.
function(quorvane_generated_component name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "GENERATOR;INPUT;FUNCTION;COMMENT" "DEPENDS;PUBLIC")
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${arg_GENERATOR} ${arg_INPUT} ${source} ${arg_FUNCTION}
    DEPENDS ${arg_GENERATOR} ${arg_DEPENDS}
    COMMENT "${arg_COMMENT}"
    VERBATIM)
  quorvane_component(${name} ${source} PUBLIC ${arg_PUBLIC})
endfunction()

# quorvane_embedded_text(<output .cpp> TEMPLATE <.cpp.in> FILE <text file> VARIABLE <name>)
# Writes <output> from the template with @<name>@ replaced by the file's text, again whenever the file changes.
function(quorvane_embedded_text output)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TEMPLATE;FILE;VARIABLE" "")
  get_filename_component(file ${arg_FILE} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  file(READ ${file} ${arg_VARIABLE})
  configure_file(${arg_TEMPLATE} ${output} @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
endfunction()
