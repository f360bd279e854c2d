# Compiler, linker and cache settings shared by every target.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Without these settings nothing is cached across checkouts or with the precompiled header.
  set(CLIENT_CCACHE
      env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${CLIENT_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CLIENT_CCACHE})
endif()

find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM)
  add_link_options(-fuse-ld=mold)
endif()
# Debug builds stay small on disk: programs keep their debug sections compressed, and the
# static libraries only point at the object files instead of holding copies of them.
add_link_options($<$<CONFIG:Debug>:-Wl,--compress-debug-sections=zlib>)
foreach(lang C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()

add_compile_options(
  -Wall -Wextra -Werror
  -Wno-restrict          # false alarms in g++ 12
  -Wno-dangling-pointer  # false alarms in g++ 12 on swapped standard containers at -O3
  -ffp-contract=off      # keep float arithmetic exactly as written
  -fno-fast-math)
# At -O3 g++ 12 warns falsely about the standard string's own copies (array bounds, string
# reads and writes); the debug builds keep these warnings, and the sanitizers check bounds.
add_compile_options($<$<CONFIG:Release>:-Wno-array-bounds>
                    $<$<CONFIG:Release>:-Wno-stringop-overread>
                    $<$<CONFIG:Release>:-Wno-stringop-overflow>)

if(CLIENT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # The instrumentation makes g++ 12 warn falsely about standard function objects and regexes.
  add_compile_options(-Wno-maybe-uninitialized)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(CLIENT_SANITIZE=1)
endif()
