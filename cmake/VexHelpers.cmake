# Helpers that give every deliverable the bundle layout, warnings and tests.
#
# build/bundle/bin      programs        (RPATH $ORIGIN/../lib)
# build/bundle/lib      shared libraries (RPATH $ORIGIN)
# build/bundle/plugins  RIR modules      (RPATH $ORIGIN/../lib)
# build/bundle/data     resources

set(VEX_BUNDLE_DIR "${CMAKE_BINARY_DIR}/bundle")
set(VEX_BUNDLE_BIN "${VEX_BUNDLE_DIR}/bin")
set(VEX_BUNDLE_LIB "${VEX_BUNDLE_DIR}/lib")
set(VEX_BUNDLE_PLUGINS "${VEX_BUNDLE_DIR}/plugins")
set(VEX_BUNDLE_DATA "${VEX_BUNDLE_DIR}/data")
set(VEX_TEST_BIN "${CMAKE_BINARY_DIR}/tests-bin")
file(MAKE_DIRECTORY "${VEX_BUNDLE_BIN}" "${VEX_BUNDLE_LIB}" "${VEX_BUNDLE_PLUGINS}" "${VEX_BUNDLE_DATA}")

set(CMAKE_SKIP_BUILD_RPATH OFF)
set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)

# Warnings for our own code.
function(vex_target_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    if(VEX_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

function(_vex_lib_name target)
    if(target MATCHES "^lib")
        set_target_properties(${target} PROPERTIES PREFIX "")
    endif()
endfunction()

# vex_add_shared_library(<target> SOURCES ... [PUBLIC_INCLUDE dir...])
function(vex_add_shared_library target)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_INCLUDE" ${ARGN})
    add_library(${target} SHARED ${ARG_SOURCES})
    _vex_lib_name(${target})
    set_target_properties(${target} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY "${VEX_BUNDLE_LIB}"
        RUNTIME_OUTPUT_DIRECTORY "${VEX_BUNDLE_LIB}"
        INSTALL_RPATH "$ORIGIN"
        CXX_VISIBILITY_PRESET default)
    foreach(inc IN LISTS ARG_PUBLIC_INCLUDE)
        target_include_directories(${target} PUBLIC "${inc}")
    endforeach()
    vex_target_warnings(${target})
endfunction()

# vex_add_program(<target> SOURCES ...)
function(vex_add_program target)
    cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    set_target_properties(${target} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY "${VEX_BUNDLE_BIN}"
        INSTALL_RPATH "$ORIGIN/../lib")
    vex_target_warnings(${target})
endfunction()

# vex_add_module(<target> SOURCES ...): an RIR module (plug-in).
function(vex_add_module target)
    cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
    add_library(${target} MODULE ${ARG_SOURCES})
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        LIBRARY_OUTPUT_DIRECTORY "${VEX_BUNDLE_PLUGINS}"
        INSTALL_RPATH "$ORIGIN/../lib")
    vex_target_warnings(${target})
endfunction()

# vex_add_gtest(<target> SOURCES ... LIBS ... [GUI] [TIMEOUT s] [ENV k=v ...])
# A GoogleTest program whose main gives each run a fresh HOME and XDG folders,
# sets VEX_BUNDLE_DIR to the build's bundle and the ENV entries.
# GUI links the QApplication main (offscreen platform) instead of QCoreApplication.
function(vex_add_gtest target)
    if(NOT VEX_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    add_executable(${target} ${ARG_SOURCES})
    if(ARG_GUI)
        target_link_libraries(${target} PRIVATE vex_test_main_gui)
    else()
        target_link_libraries(${target} PRIVATE vex_test_main)
    endif()
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
    set_target_properties(${target} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY "${VEX_TEST_BIN}"
        INSTALL_RPATH "${VEX_BUNDLE_LIB}")
    target_compile_definitions(${target} PRIVATE
        VEX_BUNDLE_DIR="${VEX_BUNDLE_DIR}"
        VEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        VEX_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
    vex_target_warnings(${target})
    # The test main sets these itself: CTest's ENVIRONMENT property loses
    # entries on the way through test discovery.
    list(JOIN ARG_ENV "\n" test_env_text)
    target_compile_definitions(${target} PRIVATE VEX_TEST_EXTRA_ENV="${test_env_text}")
    gtest_discover_tests(${target}
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()

# Copies the resources of <dir> into the bundle's data folder on every build.
function(vex_install_data dir)
    add_custom_target(vex_bundle_data ALL
        COMMAND ${CMAKE_COMMAND} -E copy_directory "${dir}" "${VEX_BUNDLE_DATA}"
        COMMENT "Copying bundle data")
endfunction()
