# The setup hook: the local data directory check and the preparation of the two store files.
add_library(brenlo_setup STATIC
  ${CMAKE_CURRENT_LIST_DIR}/setup_hook.cpp
  ${CMAKE_CURRENT_LIST_DIR}/store.cpp)
target_link_libraries(brenlo_setup PUBLIC fw_plugin fw_plugin_store fw_log fmt::fmt PRIVATE fw_text)

if(QUORVANE_TESTS)
  add_executable(brenlo_setup_test
    ${CMAKE_CURRENT_LIST_DIR}/setup_hook_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/store_test.cpp)
  target_link_libraries(brenlo_setup_test PRIVATE brenlo_setup fw_testing GTest::gtest_main)
  gtest_discover_tests(brenlo_setup_test)
endif()
