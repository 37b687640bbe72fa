# The probe program of the file, identity and platform tests. It lives in the
# bundle's bin folder beside VexilRelaunch, as the studio's executable does.
if(VEX_BUILD_TESTS)
    vex_add_program(vex-utilfiles-probe SOURCES "${CMAKE_CURRENT_LIST_DIR}/support/utilfiles_probe.cpp")
    target_link_libraries(vex-utilfiles-probe PRIVATE libbaseutils Qt6::Core)
    foreach(test_target IN ITEMS libbaseutils_mac_api_test libbaseutils_mac_process_test)
        if(TARGET ${test_target})
            add_dependencies(${test_target} vex-utilfiles-probe)
            add_dependencies(${test_target} VexilRelaunch VexilUpdater)
            target_compile_definitions(${test_target} PRIVATE
                VEX_UTILFILES_PROBE="$<TARGET_FILE:vex-utilfiles-probe>"
                VEX_BUNDLE_BIN_DIR="${VEX_BUNDLE_BIN}")
        endif()
    endforeach()
endif()
if(TARGET libbaseutils_mac_api_test)
    target_link_libraries(libbaseutils_mac_api_test PRIVATE PkgConfig::VEX_LIBZIP)
endif()
if(TARGET libbaseutils_url_signing_test AND TARGET HmacSigner)
    target_compile_definitions(libbaseutils_url_signing_test PRIVATE VEX_TEST_HAVE_HMACSIGNER=1)
endif()
