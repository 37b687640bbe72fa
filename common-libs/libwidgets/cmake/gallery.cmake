# The gallery program: the library's controls in the product's style, written as one PNG.
vex_add_program(vex-controls-gallery SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/tools/controls-gallery.cpp")
target_link_libraries(vex-controls-gallery PRIVATE libwidgets)
