# The shared-encoder stop test reads its files with ffprobe through the media peers' helpers.
if(VEX_BUILD_TESTS AND TARGET librir_output_shared_stop_test)
    target_link_libraries(librir_output_shared_stop_test PRIVATE vex_media_servers)
endif()
