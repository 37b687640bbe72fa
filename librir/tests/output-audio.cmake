# The audio recording test reads its files with ffprobe through the media peers' helpers.
if(VEX_BUILD_TESTS AND TARGET librir_output_audio_test)
    target_link_libraries(librir_output_audio_test PRIVATE vex_media_servers)
endif()
