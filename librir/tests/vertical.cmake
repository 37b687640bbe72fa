# The vertical canvas test runs rir-render for the horizontal and the vertical frame.
if(VEX_BUILD_TESTS AND TARGET librir_vertical_test AND TARGET rir-render)
    add_dependencies(librir_vertical_test rir-render)
    target_compile_definitions(librir_vertical_test PRIVATE RIR_RENDER_FILE="$<TARGET_FILE:rir-render>")
endif()
