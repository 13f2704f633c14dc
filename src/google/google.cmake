# The host's sign-in commands ("get_consent_url", "get_token", "get_profile") and their settings file.
# Included from src/CMakeLists.txt: paths are relative to src/.
include(GNUInstallDirs)

quorvane_component(quorvane_google
  google/command_get_consent_url.cpp
  google/command_get_token.cpp
  google/command_get_profile.cpp
  google/sign_in_settings.cpp
  PUBLIC nimbrel_networking_account nimbrel_network nimbrel_model fw_plugin_api base fmt::fmt)

# The settings file sits next to the program: in the build tree beside src/quorvane, and when installed.
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/google/quorvane.conf ${CMAKE_CURRENT_BINARY_DIR}/quorvane.conf COPYONLY)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/google/quorvane.conf DESTINATION ${CMAKE_INSTALL_BINDIR})

quorvane_test(quorvane_google_test
  google/sign_in_settings_test.cpp
  google/commands_test.cpp
  LINK quorvane_google nimbrel_network_test_support
  DEFINITIONS QUORVANE_SHIPPED_SETTINGS="${CMAKE_CURRENT_SOURCE_DIR}/google/quorvane.conf")
