# The application's sign-in: its four commands ("start_server", "get_consent_url", "get_token", "get_profile"),
# its settings file, the redirect handling and the completion page.
# Included from src/CMakeLists.txt: paths are relative to src/.
include(GNUInstallDirs)

# The completion page lives in completion_page.html and is compiled in as a string.
quorvane_embedded_text(${CMAKE_CURRENT_BINARY_DIR}/sign_in/completion_page_html.cpp
                       TEMPLATE sign_in/completion_page_html.cpp.in FILE sign_in/completion_page.html
                       VARIABLE COMPLETION_PAGE_HTML)

quorvane_component(quorvane_sign_in
  sign_in/command_start_server.cpp
  sign_in/redirect_handler.cpp
  sign_in/completion_page.cpp
  ${CMAKE_CURRENT_BINARY_DIR}/sign_in/completion_page_html.cpp
  sign_in/command_get_consent_url.cpp
  sign_in/command_get_token.cpp
  sign_in/command_get_profile.cpp
  sign_in/sign_in_settings.cpp
  PUBLIC nimbrel_networking_account nimbrel_network nimbrel_model fw_plugin_api
         fw_loopback_listener base fmt::fmt
  PRIVATE CURL::libcurl)

# The settings file sits next to the program: in the build tree beside src/quorvane, and when installed.
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/sign_in/quorvane.conf ${CMAKE_CURRENT_BINARY_DIR}/quorvane.conf COPYONLY)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/sign_in/quorvane.conf DESTINATION ${CMAKE_INSTALL_BINDIR})

quorvane_test(quorvane_sign_in_test
  sign_in/sign_in_settings_test.cpp
  sign_in/commands_test.cpp
  sign_in/completion_page_test.cpp
  LINK quorvane_sign_in nimbrel_network_test_support
  DEFINITIONS QUORVANE_SHIPPED_SETTINGS="${CMAKE_CURRENT_SOURCE_DIR}/sign_in/quorvane.conf")

# Binds the listener ports 8000-8003 on 127.0.0.1 and [::1]: never at the same time as the listener's own tests.
quorvane_test(quorvane_sign_in_listener_test sign_in/command_start_server_test.cpp
  LINK quorvane_sign_in fw_loopback_listener_testing fw_testing
  RESOURCE_LOCK loopback_ports_8000_8003)
