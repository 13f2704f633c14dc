# The setup hook: the local data directory check and the preparation of the two store files.
quorvane_component(quorvane_setup
  ${CMAKE_CURRENT_LIST_DIR}/setup_hook.cpp
  ${CMAKE_CURRENT_LIST_DIR}/store.cpp
  PUBLIC fw_plugin_api fw_plugin_store base fmt::fmt)

quorvane_test(quorvane_setup_test
  ${CMAKE_CURRENT_LIST_DIR}/setup_hook_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/store_test.cpp
  LINK quorvane_setup fw_testing)
