# The program: main, start-up and the application command handler; the test build adds its start-up hooks.
add_library(quorvane_host STATIC ${CMAKE_CURRENT_LIST_DIR}/startup.cpp ${CMAKE_CURRENT_LIST_DIR}/invoke_handler.cpp)
target_include_directories(quorvane_host PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(quorvane_host PUBLIC fw_app quorvane_context fw_plugin_log fw_plugin_store fw_plugin_oauth fw_plugin_os
                                           fw_plugin_haptics fw_plugin_opener brenlo_setup brenlo_google
                                           quorvane_command_start_server nimbrel_network fmt::fmt)

add_executable(quorvane ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(quorvane PRIVATE quorvane_host)

if(QUORVANE_AUTOMATION)
  target_sources(quorvane_host PRIVATE ${CMAKE_CURRENT_LIST_DIR}/test_build_hooks.cpp)
  target_compile_definitions(quorvane PRIVATE QUORVANE_AUTOMATION)
endif()

if(QUORVANE_TESTS)
  add_executable(quorvane_host_test ${CMAKE_CURRENT_LIST_DIR}/invoke_handler_test.cpp)
  target_link_libraries(quorvane_host_test PRIVATE quorvane_host fw_testing GTest::gtest_main)
  gtest_discover_tests(quorvane_host_test)
  if(QUORVANE_AUTOMATION)
    add_executable(quorvane_startup_test ${CMAKE_CURRENT_LIST_DIR}/startup_test.cpp)
    target_link_libraries(quorvane_startup_test PRIVATE GTest::gtest_main)
    target_compile_definitions(quorvane_startup_test PRIVATE QUORVANE_BIN="$<TARGET_FILE:quorvane>")
    add_dependencies(quorvane_startup_test quorvane)
    gtest_discover_tests(quorvane_startup_test)
  endif()
endif()
