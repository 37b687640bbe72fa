# FFmpeg, PulseAudio and X11 for the audio engine, media information and the media modules.
pkg_check_modules(RIR_FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswresample libswscale)
pkg_check_modules(RIR_PULSE REQUIRED IMPORTED_TARGET libpulse libpulse-simple)
pkg_check_modules(RIR_X11 REQUIRED IMPORTED_TARGET x11 xext)
target_link_libraries(librir PRIVATE PkgConfig::RIR_FFMPEG PkgConfig::RIR_PULSE)
