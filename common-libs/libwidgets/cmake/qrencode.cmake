# QR symbols come from libqrencode; the second resource file holds the pictures of the controls.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VEX_QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
target_link_libraries(libwidgets PRIVATE PkgConfig::VEX_QRENCODE)
target_sources(libwidgets PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/resources/controls.qrc")
