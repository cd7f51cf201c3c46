# One static library per subsystem folder. Sources are picked up by pattern so that a subsystem's
# classes can be added one file at a time; the win32/ folder joins only on Windows.

# kelpa_glob_sources(<out-var>): the current folder's *.cpp, plus win32/*.cpp and win32/*.rc on Windows.
function(kelpa_glob_sources out)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(WIN32)
        file(GLOB win32_found CONFIGURE_DEPENDS
            ${CMAKE_CURRENT_SOURCE_DIR}/win32/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/win32/*.rc)
        list(APPEND found ${win32_found})
    endif()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# kelpa_add_subsystem(<library> [EXCLUDE <files>...] [DEPENDS <targets>...])
# The folder's library; dependencies that are not part of this build are left out.
function(kelpa_add_subsystem library)
    cmake_parse_arguments(ARG "" "" "EXCLUDE;DEPENDS" ${ARGN})
    kelpa_glob_sources(sources)
    if(ARG_EXCLUDE)
        list(REMOVE_ITEM sources ${ARG_EXCLUDE})
    endif()
    if(NOT sources)
        return()
    endif()
    add_library(${library} STATIC ${sources})
    target_include_directories(${library} PUBLIC ${PROJECT_SOURCE_DIR})
    foreach(dependency ${ARG_DEPENDS})
        if(TARGET ${dependency})
            target_link_libraries(${library} PUBLIC ${dependency})
        endif()
    endforeach()
endfunction()

# kelpa_add_subsystem_bench(<executable> <library>): the benchmarks in bench/<folder>.
function(kelpa_add_subsystem_bench executable library)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources OR NOT TARGET ${library})
        return()
    endif()
    add_executable(${executable} ${sources})
    target_link_libraries(${executable} PRIVATE ${library} benchmark::benchmark benchmark::benchmark_main)
    target_include_directories(${executable} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/bench)
endfunction()
