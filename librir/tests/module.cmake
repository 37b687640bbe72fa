# Test modules for the loader tests, built beside the test program (never into the bundle).
if(VEX_BUILD_TESTS AND TARGET librir_module_test)
    set(RIR_TEST_MODULE_DIR "${CMAKE_CURRENT_BINARY_DIR}/test-modules")
    function(rir_add_test_module name source)
        add_library(${name} MODULE "${CMAKE_CURRENT_SOURCE_DIR}/tests/module/${source}")
        set_target_properties(${name} PROPERTIES
            PREFIX ""
            SUFFIX ".so"
            LIBRARY_OUTPUT_DIRECTORY "${RIR_TEST_MODULE_DIR}")
        target_link_libraries(${name} PRIVATE librir)
        target_compile_definitions(${name} PRIVATE ${ARGN})
        vex_target_warnings(${name})
        add_dependencies(librir_module_test ${name})
    endfunction()
    rir_add_test_module(rir-test-module test-module.c RIR_TEST_VARIANT=0)
    rir_add_test_module(rir-test-newer test-module.c RIR_TEST_VARIANT=1)
    rir_add_test_module(rir-test-failing test-module.c RIR_TEST_VARIANT=2)
    rir_add_test_module(rir-test-internal test-module-internal.cpp)
    rir_add_test_module(rir-test-video-output test-video-output.cpp)
    target_compile_definitions(librir_module_test PRIVATE
        RIR_TEST_MODULE_DIR="${RIR_TEST_MODULE_DIR}"
        RIR_LIBRIR_FILE="$<TARGET_FILE:librir>"
        RIR_SELFTEST_FILE="$<TARGET_FILE:rir-selftest>")
    add_dependencies(librir_module_test rir-selftest)
endif()
