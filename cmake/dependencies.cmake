# Every outside library comes from Debian. Each is an imported target named client::<name>.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(Protobuf REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(CURL REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(pugixml REQUIRED)
find_package(CLI11 QUIET)
find_package(ICU REQUIRED COMPONENTS uc i18n data)
find_package(glm REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2 egl)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavcodec libavformat libavutil libswscale libswresample)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(TINYGLTF REQUIRED IMPORTED_TARGET tinygltf)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
add_library(client_recast INTERFACE)
target_include_directories(client_recast INTERFACE /usr/include/recastnavigation)
target_link_libraries(client_recast INTERFACE ${RECAST_LIBRARY} ${DETOUR_LIBRARY})

# Debian's Python with its own clang, protobuf, cryptography and imaging packages,
# which need not be the first python3 on PATH.
find_program(CLIENT_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT CLIENT_PYTHON)
  set(CLIENT_PYTHON ${Python3_EXECUTABLE})
endif()

# Debian's native script modules built for the 5.1 ABI; their machine symbols resolve
# against LuaJIT. Their headers sit beside another Lua's, so none goes on the include path.
set(CLIENT_LUA_MODULES "")
foreach(module cjson lpeg socket mime)
  find_library(LUA_${module}_LIBRARY lua5.1-${module} REQUIRED)
  list(APPEND CLIENT_LUA_MODULES ${LUA_${module}_LIBRARY})
endforeach()
