# Media peers on loopback for tests (vex-media-servers.h): nginx RTMP ingest, ffmpeg SRT listener, ffprobe.
# Included by tests/support/CMakeLists.txt.
find_package(Qt6 REQUIRED COMPONENTS Core Network)

add_library(vex_media_servers STATIC
    "${CMAKE_CURRENT_LIST_DIR}/include/vex-media-servers.h"
    "${CMAKE_CURRENT_LIST_DIR}/media/media_servers.cpp")
target_include_directories(vex_media_servers PUBLIC "${CMAKE_CURRENT_LIST_DIR}/include")
target_link_libraries(vex_media_servers PUBLIC Qt6::Core Qt6::Network)
set_target_properties(vex_media_servers PROPERTIES POSITION_INDEPENDENT_CODE ON)
vex_target_warnings(vex_media_servers)
