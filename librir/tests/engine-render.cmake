# The rir-render test: a pattern module in a plugin folder of its own, and the program's path.
if(VEX_BUILD_TESTS AND TARGET librir_engine_render_tool_test)
    set(RIR_ENGINE_PLUGINS "${CMAKE_CURRENT_BINARY_DIR}/engine-test-plugins")
    add_library(rir-engine-test-pattern MODULE "${CMAKE_CURRENT_SOURCE_DIR}/tests/engine-module/pattern-module.cpp")
    set_target_properties(rir-engine-test-pattern PROPERTIES
        PREFIX ""
        SUFFIX ".so"
        LIBRARY_OUTPUT_DIRECTORY "${RIR_ENGINE_PLUGINS}/rir-engine-test-pattern.plugin/Contents/MacOS")
    target_link_libraries(rir-engine-test-pattern PRIVATE librir Qt6::Gui)
    vex_target_warnings(rir-engine-test-pattern)
    add_dependencies(librir_engine_render_tool_test rir-engine-test-pattern rir-render)
    target_compile_definitions(librir_engine_render_tool_test PRIVATE
        RIR_ENGINE_PLUGINS="${RIR_ENGINE_PLUGINS}"
        RIR_RENDER_FILE="$<TARGET_FILE:rir-render>")
endif()
