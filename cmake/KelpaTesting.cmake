# kelpa_add_test(<target> SOURCES <files...> LIBS <libs...>)
# One GoogleTest executable per subsystem. Natively each test case is registered with CTest;
# cross-compiled, the executable runs as one CTest test under the emulator (wine).
include(GoogleTest)

function(kelpa_add_test target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    if(CMAKE_CROSSCOMPILING)
        add_test(NAME ${target} COMMAND ${target})
    else()
        gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
    endif()
endfunction()

# kelpa_add_subsystem_tests(<target> LIBS <libs...>): the tests in tests/<folder>, built when the
# first library is part of this build.
function(kelpa_add_subsystem_tests target)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    kelpa_glob_sources(sources)
    list(GET ARG_LIBS 0 library)
    if(sources AND TARGET ${library})
        kelpa_add_test(${target} SOURCES ${sources} LIBS ${ARG_LIBS})
    endif()
endfunction()
