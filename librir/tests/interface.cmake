# The interface test also compiles the whole interface as C.
if(TARGET librir_interface_test)
    target_sources(librir_interface_test PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests/interface_c.c")
    set_source_files_properties("${CMAKE_CURRENT_SOURCE_DIR}/tests/interface_c.c" PROPERTIES LANGUAGE C)
    set_property(TARGET librir_interface_test PROPERTY C_STANDARD 11)
endif()
