# Files, archives, identity and the platform layer of libbaseutils.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VEX_LIBZIP REQUIRED IMPORTED_TARGET libzip)
target_link_libraries(libbaseutils PRIVATE PkgConfig::VEX_LIBZIP)

# Build settings of the bundle's identity.
set(VEX_MAIN_BUNDLE_IDENTIFIER "com.vexillive.VexilRazeStudio" CACHE STRING "Bundle identifier of the studio")
set(VEX_LENS_BUNDLE_IDENTIFIER "com.vexillive.VexilLens" CACHE STRING "Bundle identifier of the camera-effects application")
set(VEX_LENS_OUTPUT_NOTIFICATION "com.vexillive.VexilLens.currentOutput" CACHE STRING
    "Notification that carries the camera-effects output in use")
target_compile_definitions(libbaseutils PRIVATE
    VEX_MAIN_BUNDLE_IDENTIFIER="${VEX_MAIN_BUNDLE_IDENTIFIER}"
    VEX_LENS_BUNDLE_IDENTIFIER="${VEX_LENS_BUNDLE_IDENTIFIER}"
    VEX_LENS_OUTPUT_NOTIFICATION="${VEX_LENS_OUTPUT_NOTIFICATION}"
    VEX_PRODUCT_VERSION="${PROJECT_VERSION}")

# The bundle's identity, as the platform layer reads it from every bundle.
file(WRITE "${VEX_BUNDLE_DATA}/bundle-info.json"
    "{\n    \"CFBundleIdentifier\": \"${VEX_MAIN_BUNDLE_IDENTIFIER}\",\n"
    "    \"CFBundleShortVersionString\": \"${PROJECT_VERSION}\"\n}\n")
