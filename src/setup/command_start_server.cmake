# The command "start_server" and its redirect handler.
quorvane_component(quorvane_command_start_server ${CMAKE_CURRENT_LIST_DIR}/command_start_server.cpp
  PUBLIC fw_plugin_api fw_plugin_oauth nimbrel_sign_in_sessions
  PRIVATE nimbrel_model base CURL::libcurl)

# Binds the listener ports 8000-8003 on 127.0.0.1 and [::1]: never at the same time as the listener's own tests.
quorvane_test(quorvane_command_start_server_test ${CMAKE_CURRENT_LIST_DIR}/command_start_server_test.cpp
  LINK quorvane_command_start_server nimbrel_sign_in_sessions base fw_plugin_oauth_testing fw_testing
  RESOURCE_LOCK loopback_ports_8000_8003)
