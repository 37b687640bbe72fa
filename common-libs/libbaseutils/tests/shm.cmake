# The other process of the two-process channel test.
if(VEX_BUILD_TESTS AND TARGET libbaseutils_shm_test)
    add_executable(libbaseutils_shm_peer "${CMAKE_CURRENT_SOURCE_DIR}/tests/shm_peer.cpp")
    target_link_libraries(libbaseutils_shm_peer PRIVATE libbaseutils Qt6::Core)
    set_target_properties(libbaseutils_shm_peer PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY "${VEX_TEST_BIN}"
        INSTALL_RPATH "${VEX_BUNDLE_LIB}")
    vex_target_warnings(libbaseutils_shm_peer)
    add_dependencies(libbaseutils_shm_test libbaseutils_shm_peer)
    target_compile_definitions(libbaseutils_shm_test PRIVATE
        VEX_SHM_PEER="$<TARGET_FILE:libbaseutils_shm_peer>")
endif()
