# The loopback stand-in HTTP server (vex-stand-in-server.h) and its own test.
# Included by tests/support/CMakeLists.txt.
find_package(Qt6 REQUIRED COMPONENTS Core Network)

add_library(vex_stand_in_server STATIC
    "${CMAKE_CURRENT_LIST_DIR}/include/vex-stand-in-server.h"
    "${CMAKE_CURRENT_LIST_DIR}/http/stand_in_server.cpp")
target_include_directories(vex_stand_in_server PUBLIC "${CMAKE_CURRENT_LIST_DIR}/include")
target_link_libraries(vex_stand_in_server PUBLIC Qt6::Core Qt6::Network)
set_target_properties(vex_stand_in_server PROPERTIES POSITION_INDEPENDENT_CODE ON)
vex_target_warnings(vex_stand_in_server)

# HmacSigner (added later in the build order) signs the test's requests.
vex_add_gtest(vex_stand_in_server_test
    SOURCES "${CMAKE_CURRENT_LIST_DIR}/tests/stand_in_test.cpp"
    LIBS vex_stand_in_server HmacSigner Qt6::Network)
