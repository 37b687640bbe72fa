# The ffmpeg output and RIST tests read their files with ffprobe and send to loopback ffmpeg listeners.
if(VEX_BUILD_TESTS)
    foreach(test_target librir_output_ffmpeg_raw_test librir_output_ffmpeg_raw_audio_test librir_output_rist_test)
        if(TARGET ${test_target})
            target_link_libraries(${test_target} PRIVATE vex_media_servers)
        endif()
    endforeach()
endif()
