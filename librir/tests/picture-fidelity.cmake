# The picture fidelity test: the image and media modules built first, and the reference script.
if(VEX_BUILD_TESTS AND TARGET librir_picture_fidelity_test)
    add_dependencies(librir_picture_fidelity_test rir-image-source rir-ffmpeg-media)
    target_include_directories(librir_picture_fidelity_test PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/src")
    target_compile_definitions(librir_picture_fidelity_test PRIVATE
        FIDELITY_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/tests/fidelity/compose-reference.sh")
endif()
