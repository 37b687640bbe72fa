# Displays: drawn frames, overlays, screenshots, and a window they are put into (under Xvfb
# when DISPLAY is set; the window cases are skipped without an X server).
if(VEX_BUILD_TESTS)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    vex_add_gtest(librir_display_guitest GUI
        SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/tests/display_guitest.cpp"
        LIBS librir nlohmann_json::nlohmann_json Qt6::Widgets)
    if(TARGET librir_display_guitest)
        add_dependencies(librir_display_guitest rir-image-source rir-text rir-render)
        target_include_directories(librir_display_guitest PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
        target_compile_definitions(librir_display_guitest PRIVATE RIR_RENDER_FILE="$<TARGET_FILE:rir-render>"
            VEX_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
    endif()
endif()
