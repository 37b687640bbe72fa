# The colour test of the ffmpeg output decodes its files with the ffmpeg command.
if(VEX_BUILD_TESTS AND TARGET librir_output_ffmpeg_raw_colour_test)
    target_link_libraries(librir_output_ffmpeg_raw_colour_test PRIVATE vex_media_servers)
endif()
