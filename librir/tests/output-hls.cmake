# The HLS output test: the stand-in HTTP server as the ingest, ffprobe for the uploaded segments.
if(VEX_BUILD_TESTS AND TARGET librir_output_hls_test)
    target_link_libraries(librir_output_hls_test PRIVATE vex_media_servers vex_stand_in_server)
endif()
