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
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter
        -Woverloaded-virtual -Wsuggest-override)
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
        CXX_VISIBILITY_PRESET hidden)
    foreach(inc IN LISTS ARG_PUBLIC_INCLUDE)
        target_include_directories(${target} PUBLIC "${inc}")
    endforeach()
    vex_target_warnings(${target})
endfunction()

# vex_add_static_twin(<library>): <library>_static, a static library of the same sources,
# include folders, definitions and links, for the library's own tests that call what the
# shared library keeps hidden. Call it after the library's last setting.
function(vex_add_static_twin library)
    if(NOT VEX_BUILD_TESTS)
        return()
    endif()
    set(twin ${library}_static)
    get_target_property(sources ${library} SOURCES)
    add_library(${twin} STATIC ${sources})
    _vex_lib_name(${twin})
    foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS LINK_LIBRARIES)
        get_target_property(values ${library} ${property})
        if(NOT values)
            continue()
        endif()
        if(property STREQUAL INCLUDE_DIRECTORIES)
            target_include_directories(${twin} PUBLIC ${values})
        elseif(property STREQUAL COMPILE_DEFINITIONS)
            target_compile_definitions(${twin} PUBLIC ${values})
        else()
            target_link_libraries(${twin} PUBLIC ${values})
        endif()
    endforeach()
    vex_target_warnings(${twin})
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

# vex_add_studio_module(<target> [SOURCES ...]): a static library of the studio
# program, from the given sources or else every .cpp, .h and resources/*.qrc of
# the calling folder and the .cpp and .h of its private/ folder (tests/
# excluded); the folder is its public include path, private/ its own.
function(vex_add_studio_module target)
    cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
    if(NOT ARG_SOURCES)
        file(GLOB ARG_SOURCES CONFIGURE_DEPENDS
            "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
            "${CMAKE_CURRENT_SOURCE_DIR}/private/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/private/*.h"
            "${CMAKE_CURRENT_SOURCE_DIR}/resources/*.qrc")
    endif()
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/private")
        target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/private")
    endif()
    vex_target_warnings(${target})
endfunction()

# vex_add_gtest(<target> SOURCES ... LIBS ... [GUI] [TIMEOUT s] [RESOURCE_LOCK name] [ENV k=v ...])
# One GoogleTest program whose main gives each run a fresh HOME and XDG folders,
# sets VEX_BUNDLE_DIR to the build's bundle and the ENV entries.
# GUI links the QApplication main (offscreen platform) instead of QCoreApplication.
# Folders name their tests with vex_add_tests(), which calls this.
function(vex_add_gtest target)
    if(NOT VEX_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "GUI" "TIMEOUT;RESOURCE_LOCK" "SOURCES;LIBS;ENV" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    add_executable(${target} ${ARG_SOURCES})
    # Tests read the bundle's texts, styles and defaults, also when a program is built by target.
    add_dependencies(${target} vex_bundle_data)
    if(ARG_GUI)
        target_link_libraries(${target} PRIVATE vex_test_main_gui)
    else()
        target_link_libraries(${target} PRIVATE vex_test_main)
    endif()
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
    target_link_options(${target} PRIVATE ${VEX_TEST_LINK_OPTIONS})
    # Each test program carries the program's static modules: with their debug information a
    # build's tests take about 8 GB. The sanitizers keep it for their reports.
    if(NOT VEX_SANITIZE AND NOT VEX_TEST_DEBUG_INFO)
        target_link_options(${target} PRIVATE -Wl,--strip-debug)
    endif()
    set_target_properties(${target} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY "${VEX_TEST_BIN}"
        INSTALL_RPATH "${VEX_BUNDLE_LIB}")
    # Pictures for people to look at go to VEX_SCREENSHOT_DIR, never the working folder.
    target_compile_definitions(${target} PRIVATE
        VEX_BUNDLE_DIR="${VEX_BUNDLE_DIR}"
        VEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        VEX_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
        VEX_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
    vex_target_warnings(${target})
    # The test main sets these itself: CTest's ENVIRONMENT property loses
    # entries on the way through test discovery.
    list(JOIN ARG_ENV "\n" test_env_text)
    target_compile_definitions(${target} PRIVATE VEX_TEST_EXTRA_ENV="${test_env_text}")
    # RESOURCE_LOCK keeps the program's tests from running at the same time as each other
    # (and as other holders of the lock), for tests that watch machine-wide state.
    set(lock "")
    if(ARG_RESOURCE_LOCK)
        set(lock RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
    endif()
    # The sanitized tree's studio programs run whole (scripts/test-sanitized-studio), not through
    # CTest: their tests are listed only when CTest runs, not by starting each program after its link.
    set(discovery POST_BUILD)
    if(VEX_SANITIZE AND VEX_IN_STUDIO)
        set(discovery PRE_TEST)
    endif()
    gtest_discover_tests(${target}
        DISCOVERY_MODE ${discovery}
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT ${ARG_TIMEOUT} ${lock})
endfunction()

# vex_add_tests(<prefix> TESTS <name>... [DIR folder] [SOURCES ...] [LIBS ...]
#               [INCLUDES dir...] [DEFINITIONS def...] [DEPENDS target...]
#               [GUI] [TIMEOUT s] [RESOURCE_LOCK name] [ENV k=v ...])
# One test program per <DIR>/<name>_test.cpp (DIR defaults to tests), named
# <prefix>_<name>_test, built from that file and SOURCES and linked with LIBS.
# INCLUDES, DEFINITIONS and DEPENDS (targets built first, such as helpers) apply
# to each program. Every <DIR>/*_test.cpp of the folder must be named by a call,
# so that a new test file cannot stay out of the build unnoticed.
function(vex_add_tests prefix)
    if(NOT VEX_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "GUI" "DIR;TIMEOUT;RESOURCE_LOCK" "TESTS;SOURCES;LIBS;INCLUDES;DEFINITIONS;DEPENDS;ENV" ${ARGN})
    if(NOT ARG_TESTS)
        message(FATAL_ERROR "vex_add_tests(${prefix}): no TESTS named")
    endif()
    if(NOT DEFINED ARG_DIR)
        set(ARG_DIR tests)
    endif()
    set(gui "")
    if(ARG_GUI)
        set(gui GUI)
    endif()
    set(timeout "")
    if(ARG_TIMEOUT)
        set(timeout TIMEOUT ${ARG_TIMEOUT})
    endif()
    if(ARG_RESOURCE_LOCK)
        list(APPEND timeout RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
    endif()
    get_filename_component(dir "${ARG_DIR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    foreach(name IN LISTS ARG_TESTS)
        set(source "${dir}/${name}_test.cpp")
        if(NOT EXISTS "${source}")
            message(FATAL_ERROR "vex_add_tests(${prefix}): ${source} does not exist")
        endif()
        set(target ${prefix}_${name}_test)
        vex_add_gtest(${target} ${gui} ${timeout}
            SOURCES "${source}" ${ARG_SOURCES}
            LIBS ${ARG_LIBS}
            ENV ${ARG_ENV})
        if(ARG_INCLUDES)
            target_include_directories(${target} PRIVATE ${ARG_INCLUDES})
        endif()
        if(ARG_DEFINITIONS)
            target_compile_definitions(${target} PRIVATE ${ARG_DEFINITIONS})
        endif()
        if(ARG_DEPENDS)
            add_dependencies(${target} ${ARG_DEPENDS})
        endif()
        set_property(DIRECTORY APPEND PROPERTY VEX_LISTED_TESTS "${source}")
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY VEX_TEST_DIRS "${dir}")
    get_property(checking DIRECTORY PROPERTY VEX_TESTS_CHECK_DEFERRED)
    if(NOT checking)
        set_property(DIRECTORY PROPERTY VEX_TESTS_CHECK_DEFERRED ON)
        cmake_language(DEFER CALL _vex_check_tests_listed)
    endif()
endfunction()

# At the end of a folder: every test file in its test folders belongs to a program.
function(_vex_check_tests_listed)
    get_property(dirs DIRECTORY PROPERTY VEX_TEST_DIRS)
    get_property(listed DIRECTORY PROPERTY VEX_LISTED_TESTS)
    list(REMOVE_DUPLICATES dirs)
    foreach(dir IN LISTS dirs)
        file(GLOB sources CONFIGURE_DEPENDS "${dir}/*_test.cpp")
        foreach(source IN LISTS sources)
            if(NOT source IN_LIST listed)
                message(FATAL_ERROR "${source} is in no vex_add_tests() of ${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt")
            endif()
        endforeach()
    endforeach()
endfunction()

# vex_add_test_helper(<target> SOURCES ... [LIBS ...] [DIR subfolder])
# A program that tests start (a peer, a child, a probe), built into the test
# folder (or a subfolder of it) with the bundle's libraries on its RPATH.
# Tests name it with DEPENDS <target> and DEFINITIONS NAME="$<TARGET_FILE:<target>>".
function(vex_add_test_helper target)
    if(NOT VEX_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "DIR" "SOURCES;LIBS" ${ARGN})
    set(out "${VEX_TEST_BIN}")
    if(ARG_DIR)
        set(out "${VEX_TEST_BIN}/${ARG_DIR}")
    endif()
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS})
    target_link_options(${target} PRIVATE ${VEX_TEST_LINK_OPTIONS})
    set_target_properties(${target} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY "${out}"
        INSTALL_RPATH "${VEX_BUNDLE_LIB}")
    vex_target_warnings(${target})
endfunction()

# vex_add_test_module(<target> SOURCES ... [LIBS ...] [DIR folder] [OUTPUT_NAME name])
# A loadable module that tests open (a plug-in, a library for dlopen), built into
# DIR (a subfolder of the test folder, or an absolute folder), with no "lib" prefix
# and the bundle's libraries on its RPATH.
function(vex_add_test_module target)
    if(NOT VEX_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "DIR;OUTPUT_NAME" "SOURCES;LIBS" ${ARGN})
    set(out "${VEX_TEST_BIN}")
    if(ARG_DIR)
        get_filename_component(out "${ARG_DIR}" ABSOLUTE BASE_DIR "${VEX_TEST_BIN}")
    endif()
    add_library(${target} MODULE ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS})
    target_link_options(${target} PRIVATE ${VEX_TEST_LINK_OPTIONS})
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        LIBRARY_OUTPUT_DIRECTORY "${out}"
        INSTALL_RPATH "${VEX_BUNDLE_LIB}")
    if(ARG_OUTPUT_NAME)
        set_target_properties(${target} PROPERTIES OUTPUT_NAME "${ARG_OUTPUT_NAME}")
    endif()
    vex_target_warnings(${target})
endfunction()

# Copies the resources of <dir> into the bundle's data folder when one of them changed (a copy
# deletes and writes each file again, which a test reading it at that moment would see).
function(vex_install_data dir)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS "${dir}/*")
    set(stamp "${CMAKE_BINARY_DIR}/CMakeFiles/vex_bundle_data.stamp")
    add_custom_command(OUTPUT "${stamp}"
        COMMAND ${CMAKE_COMMAND} -E copy_directory "${dir}" "${VEX_BUNDLE_DATA}"
        COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
        DEPENDS ${files}
        COMMENT "Copying bundle data")
    add_custom_target(vex_bundle_data ALL DEPENDS "${stamp}")
endfunction()
