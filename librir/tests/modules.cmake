# The built-in module tests load the modules from the bundle; the text test needs a GUI
# application for Qt's fonts.
if(VEX_BUILD_TESTS)
    vex_add_gtest(librir_modules_text_guitest GUI
        SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/tests/modules_text_guitest.cpp"
        LIBS librir nlohmann_json::nlohmann_json)
    foreach(test librir_modules_sources_test librir_modules_filters_test librir_modules_text_guitest)
        if(TARGET ${test})
            add_dependencies(${test} rir-image-source rir-text rir-filters)
            target_include_directories(${test} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
        endif()
    endforeach()
endif()
