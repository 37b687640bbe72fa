# XCB for putting the frames of displays into their windows.
pkg_check_modules(RIR_XCB REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(librir PRIVATE PkgConfig::RIR_XCB)
