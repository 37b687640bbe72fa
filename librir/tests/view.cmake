# The view tests record through ffmpeg_muxer and read the files back with ffprobe and ffmpeg.
if(VEX_BUILD_TESTS AND TARGET librir_view_test)
    target_link_libraries(librir_view_test PRIVATE vex_media_servers)
endif()
# The virtual camera test on a view opens its module from the bundle.
if(VEX_BUILD_TESTS AND TARGET librir_view_virtualcam_test)
    add_dependencies(librir_view_virtualcam_test rir-virtualcam)
    target_link_libraries(librir_view_virtualcam_test PRIVATE vex_media_servers)
    target_include_directories(librir_view_virtualcam_test PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
endif()
