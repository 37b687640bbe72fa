# The RTMP transport tests reach the transport's own headers and stream to the loopback nginx ingest.
if(VEX_BUILD_TESTS AND TARGET librir_rtmp_transport_test)
    target_include_directories(librir_rtmp_transport_test PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/src")
    target_link_libraries(librir_rtmp_transport_test PRIVATE vex_media_servers PkgConfig::RIR_OUTPUT_FFMPEG)
endif()
