# Compiler settings shared by every target.
# The audio path must give the same samples on every machine: baseline x86-64 (SSE2),
# no fused multiply-add, no fast-math.
add_compile_options(-Wall -Wextra -ffp-contract=off)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64" OR WIN32)
    add_compile_options(-msse2 -mfpmath=sse)
endif()

if(KELPA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(KELPA_SANITIZE_THREADS)
    # The values the editor shares with the host's and the audio thread are watched here.
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

if(WIN32)
    # Only Windows system DLLs at run time: libgcc, libstdc++ and winpthread go in statically.
    add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN)
    add_link_options(-static -static-libgcc -static-libstdc++)
endif()
