# The X client that the window tests start as "another program".
if(VEX_BUILD_TESTS AND TARGET libbaseutils_x11_windows_test)
    add_executable(vex_x11_client "${CMAKE_CURRENT_LIST_DIR}/support/x11_client.cpp")
    target_link_libraries(vex_x11_client PRIVATE PkgConfig::VEX_XCB)
    set_target_properties(vex_x11_client PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${VEX_TEST_BIN}")
    vex_target_warnings(vex_x11_client)
    add_dependencies(libbaseutils_x11_windows_test vex_x11_client)
    target_link_libraries(libbaseutils_x11_windows_test PRIVATE PkgConfig::VEX_XCB)
    target_compile_definitions(libbaseutils_x11_windows_test PRIVATE
        VEX_X11_CLIENT="$<TARGET_FILE:vex_x11_client>")
endif()
