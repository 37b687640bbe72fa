# FFmpeg for the encoders, the muxing outputs and the conversion of frames to encoders.
pkg_check_modules(RIR_OUTPUT_FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale)
target_link_libraries(librir PRIVATE PkgConfig::RIR_OUTPUT_FFMPEG)
