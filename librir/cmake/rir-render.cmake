# rir-render: renders one frame of a scene collection to a PNG.
vex_add_program(rir-render SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/tools/rir-render.cpp")
target_link_libraries(rir-render PRIVATE librir Qt6::Gui)
