# The view tests record through ffmpeg_muxer and read the files back with ffprobe and ffmpeg.
if(VEX_BUILD_TESTS AND TARGET librir_view_test)
    target_link_libraries(librir_view_test PRIVATE vex_media_servers)
endif()
