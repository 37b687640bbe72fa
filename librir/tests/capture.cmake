# The capture tests need the capture module built first.
if(VEX_BUILD_TESTS AND TARGET librir_media_capture_test)
    add_dependencies(librir_media_capture_test rir-capture)
endif()
