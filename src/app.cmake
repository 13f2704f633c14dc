# The program: main, start-up and the application command handler; the test build adds its start-up hooks.
quorvane_component(quorvane_host ${CMAKE_CURRENT_LIST_DIR}/startup.cpp ${CMAKE_CURRENT_LIST_DIR}/invoke_handler.cpp
  PUBLIC fw_app quorvane_context fw_plugin_log fw_plugin_store fw_plugin_os fw_plugin_haptics
         fw_plugin_opener quorvane_setup quorvane_sign_in nimbrel_network fmt::fmt)

add_executable(quorvane ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(quorvane PRIVATE quorvane_host)

if(QUORVANE_AUTOMATION)
  target_sources(quorvane_host PRIVATE ${CMAKE_CURRENT_LIST_DIR}/test_build_hooks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bench_probe.cpp)
  target_compile_definitions(quorvane PRIVATE QUORVANE_AUTOMATION)
endif()

quorvane_test(quorvane_host_test ${CMAKE_CURRENT_LIST_DIR}/invoke_handler_test.cpp LINK quorvane_host fw_testing)
if(QUORVANE_AUTOMATION)
  quorvane_test(quorvane_startup_test ${CMAKE_CURRENT_LIST_DIR}/startup_test.cpp LINK base
    DEFINITIONS QUORVANE_BIN="$<TARGET_FILE:quorvane>" DEPENDS quorvane)
endif()
