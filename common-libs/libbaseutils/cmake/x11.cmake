# Windows of other programs on the X server, through xcb.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VEX_XCB REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(libbaseutils PRIVATE PkgConfig::VEX_XCB)
