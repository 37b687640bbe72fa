# The stand-in of the product's services (vex-product-stand-in.h) and the
# launcher of the bundle's studio program for tests (vex-studio-run.h).
# Included by tests/support/CMakeLists.txt.
add_library(vex_product_stand_in STATIC
    "${CMAKE_CURRENT_LIST_DIR}/include/vex-product-stand-in.h"
    "${CMAKE_CURRENT_LIST_DIR}/include/vex-studio-run.h"
    "${CMAKE_CURRENT_LIST_DIR}/product/product_stand_in.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/product/studio_run.cpp")
target_include_directories(vex_product_stand_in PUBLIC "${CMAKE_CURRENT_LIST_DIR}/include")
target_link_libraries(vex_product_stand_in PUBLIC vex_stand_in_server Qt6::Core Qt6::Network)
target_compile_definitions(vex_product_stand_in PRIVATE
    VEX_PRODUCT_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures/product"
    VEX_SOURCE_DEPLOYMENT="${CMAKE_SOURCE_DIR}/data/deployment.json"
    VEX_STUDIO_PROGRAM="${VEX_BUNDLE_BIN}/VexilRazeStudio")
set_target_properties(vex_product_stand_in PROPERTIES POSITION_INDEPENDENT_CODE ON)
vex_target_warnings(vex_product_stand_in)
