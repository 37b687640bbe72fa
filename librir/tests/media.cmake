# The media source tests: the media module and rir-render built first, and the program's path.
if(VEX_BUILD_TESTS AND TARGET librir_media_source_test)
    add_dependencies(librir_media_source_test rir-ffmpeg-media rir-render)
    target_compile_definitions(librir_media_source_test PRIVATE RIR_RENDER_FILE="$<TARGET_FILE:rir-render>")
    target_link_libraries(librir_media_source_test PRIVATE vex_stand_in_server)
endif()
if(VEX_BUILD_TESTS AND TARGET librir_media_info_test)
    target_link_libraries(librir_media_info_test PRIVATE vex_stand_in_server)
endif()
