# The gallery test starts the gallery program.
if(TARGET libwidgets_gallery_test)
    target_compile_definitions(libwidgets_gallery_test PRIVATE
        VEX_CONTROLS_GALLERY="$<TARGET_FILE:vex-controls-gallery>")
    add_dependencies(libwidgets_gallery_test vex-controls-gallery)
endif()
