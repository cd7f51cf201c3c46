# Third-party libraries. Natively they come from Debian's -dev packages; for win64 the
# set-up script builds them into build/deps/win64 (passed in as CMAKE_PREFIX_PATH).
find_package(PNG 1.6 REQUIRED)
find_package(ZLIB REQUIRED)
if(KELPA_BUILD_TESTS)
    find_package(GTest REQUIRED)
endif()
if(KELPA_BUILD_BENCH AND NOT CMAKE_CROSSCOMPILING)
    find_package(benchmark REQUIRED)
endif()
