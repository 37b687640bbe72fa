# The style-sheet tests bring sheets of their own under ":/css/" and a direct path.
if(TARGET libwidgets_css_test)
    target_sources(libwidgets_css_test PRIVATE "${CMAKE_CURRENT_LIST_DIR}/css_test.qrc")
endif()
