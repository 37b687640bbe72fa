# The extra muxer tests read their files with ffprobe and stream to the loopback nginx ingest.
if(VEX_BUILD_TESTS AND TARGET librir_output_mux_extra_test)
    target_link_libraries(librir_output_mux_extra_test PRIVATE vex_media_servers)
endif()
