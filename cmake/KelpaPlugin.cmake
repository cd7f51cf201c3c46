# The plug-in library: Kelpa.dll on Windows, Kelpa.so elsewhere, no "lib" prefix. It exports only
# the two entry points (a .def file on Windows, a version script elsewhere) and, on Windows, needs
# nothing beyond the system DLLs (KelpaFlags.cmake links the runtimes statically).
# Joins the build once the adapter and the effect exist.
if(NOT TARGET kelpa_vst2 OR NOT TARGET kelpa_effect)
    return()
endif()

set(kelpa_exports_dir ${PROJECT_SOURCE_DIR}/framework/vst2/exports)
# The effect's factory is only referenced from the entry point, so it is compiled into the
# library itself rather than pulled from an archive.
add_library(Kelpa MODULE
    ${kelpa_exports_dir}/VstExports.cpp
    ${PROJECT_SOURCE_DIR}/effect/KelpaEntry.cpp)
target_include_directories(Kelpa PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(Kelpa PRIVATE kelpa_effect kelpa_vst2)
foreach(dependency kelpa_editor kelpa_raster kelpa_dsp kelpa_framework)
    if(TARGET ${dependency})
        target_link_libraries(Kelpa PRIVATE ${dependency})
    endif()
endforeach()
set_target_properties(Kelpa PROPERTIES
    PREFIX ""
    OUTPUT_NAME Kelpa
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

if(WIN32)
    target_sources(Kelpa PRIVATE ${kelpa_exports_dir}/Kelpa.def)
    # The editor's images travel as resources of the library itself.
    file(GLOB kelpa_resource_scripts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/img/*.rc)
    target_sources(Kelpa PRIVATE ${kelpa_resource_scripts})
    # windres writes no dependency file, so a re-rendered image would not reach the library.
    file(GLOB kelpa_images CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/img/*.png)
    set_source_files_properties(${kelpa_resource_scripts} PROPERTIES OBJECT_DEPENDS "${kelpa_images}")
else()
    target_link_options(Kelpa PRIVATE -Wl,--version-script=${kelpa_exports_dir}/Kelpa.map)
    if(NOT KELPA_SANITIZE)   # the sanitizer runtime comes with the host executable
        target_link_options(Kelpa PRIVATE -Wl,--no-undefined)
    endif()
    set_property(TARGET Kelpa APPEND PROPERTY LINK_DEPENDS ${kelpa_exports_dir}/Kelpa.map)
endif()
