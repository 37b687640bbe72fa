# The virtual camera test opens its module from the bundle.
if(VEX_BUILD_TESTS AND TARGET librir_output_virtualcam_test)
    add_dependencies(librir_output_virtualcam_test rir-virtualcam)
    target_link_libraries(librir_output_virtualcam_test PRIVATE vex_media_servers)
    target_include_directories(librir_output_virtualcam_test PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
endif()
