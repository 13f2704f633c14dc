# The command "start_server" and its redirect handler.
find_package(CURL REQUIRED)

add_library(quorvane_command_start_server STATIC ${CMAKE_CURRENT_LIST_DIR}/command_start_server.cpp)
target_include_directories(quorvane_command_start_server PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(quorvane_command_start_server
  PUBLIC fw_plugin fw_plugin_oauth nimbrel_sign_in_sessions
  PRIVATE nimbrel_model fw_log fw_text CURL::libcurl)

if(QUORVANE_TESTS)
  # Binds the listener ports 8000-8003 on 127.0.0.1 and [::1]: never at the same time as the listener's own tests.
  add_executable(quorvane_command_start_server_tests ${CMAKE_CURRENT_LIST_DIR}/command_start_server_test.cpp)
  target_link_libraries(quorvane_command_start_server_tests PRIVATE
    quorvane_command_start_server nimbrel_sign_in_sessions fw_log fw_plugin_oauth_testing fw_testing GTest::gtest_main)
  gtest_discover_tests(quorvane_command_start_server_tests PROPERTIES RESOURCE_LOCK loopback_ports_8000_8003)
endif()
