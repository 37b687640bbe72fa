# Child program that the object-registry, application-hook and process tests start.
if(VEX_BUILD_TESTS)
    add_executable(vex_utilcore_child "${CMAKE_CURRENT_LIST_DIR}/support/utilcore_child.cpp")
    target_link_libraries(vex_utilcore_child PRIVATE libbaseutils Qt6::Core)
    set_target_properties(vex_utilcore_child PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY "${VEX_TEST_BIN}"
        INSTALL_RPATH "${VEX_BUNDLE_LIB}")
    vex_target_warnings(vex_utilcore_child)
    foreach(test_target IN ITEMS libbaseutils_qobject_id_test libbaseutils_async_test libbaseutils_process_test)
        if(TARGET ${test_target})
            add_dependencies(${test_target} vex_utilcore_child)
            target_compile_definitions(${test_target} PRIVATE
                VEX_UTILCORE_CHILD="$<TARGET_FILE:vex_utilcore_child>")
        endif()
    endforeach()
endif()

# A loadable library for the dynamic-library tests: <tests-bin>/utilcore-dl/vexdltest.so
if(VEX_BUILD_TESTS)
    add_library(vex_utilcore_dltest MODULE "${CMAKE_CURRENT_LIST_DIR}/support/utilcore_dltest.cpp")
    set_target_properties(vex_utilcore_dltest PROPERTIES
        PREFIX ""
        OUTPUT_NAME "vexdltest"
        LIBRARY_OUTPUT_DIRECTORY "${VEX_TEST_BIN}/utilcore-dl")
    vex_target_warnings(vex_utilcore_dltest)
    if(TARGET libbaseutils_debug_test)
        add_dependencies(libbaseutils_debug_test vex_utilcore_dltest)
        target_compile_definitions(libbaseutils_debug_test PRIVATE
            VEX_UTILCORE_DL_DIR="${VEX_TEST_BIN}/utilcore-dl")
    endif()
endif()

# Displays need a GUI application.
if(VEX_BUILD_TESTS)
    vex_add_gtest(libbaseutils_device_screens_test
        SOURCES "${CMAKE_CURRENT_LIST_DIR}/device_screens_gui.cpp"
        LIBS libbaseutils Qt6::Gui
        GUI)
endif()
