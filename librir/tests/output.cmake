# The output tests use the loopback media peers (nginx RTMP ingest, ffmpeg SRT listener, ffprobe).
if(VEX_BUILD_TESTS)
    foreach(test_target librir_output_recording_test librir_output_stream_test librir_output_delay_test
                        librir_output_congestion_test librir_output_marks_test)
        if(TARGET ${test_target})
            target_link_libraries(${test_target} PRIVATE vex_media_servers)
        endif()
    endforeach()
endif()
