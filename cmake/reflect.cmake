# Type registry generation: tools/reflect reads a folder's marked headers with libclang
# and writes the registration source for that folder, which defines
# ClientReflect_<stem>(). Registration is explicit (static libraries drop unreferenced
# objects): each layer defines ClientRegisterLayer_<layer>() calling its folders and the
# layers below, and each program defines ClientRegisterProgramTypes() calling the layers
# it links (client_program_types). Members that cannot be converted are listed in
# <build>/reflect-report/<stem>.txt.
#
# A folder's registrations are cut into shards, <stem>_types_<n>.cpp, that compile in
# parallel; <stem>_types.cpp calls them in order. The count follows the folder's marked
# headers (CLIENT_REFLECT_HEADERS_PER_SHARD of them a shard); it only shapes the build.
#
#   client_reflect(<target> <dir> [BASE <src|tests>])   sets CLIENT_REFLECT_STEM
#   client_program_types(<target> LAYERS <layer targets> [TESTS <tests sub-folder>])

set(CLIENT_REFLECT_HEADERS_PER_SHARD 8)

function(client_reflect target dir)
  cmake_parse_arguments(R "" "BASE" "" ${ARGN})
  if(NOT R_BASE)
    set(R_BASE src)
  endif()
  set(CLIENT_REFLECT_STEM "" PARENT_SCOPE)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${R_BASE}/${dir}/*.h)
  if(NOT headers OR NOT EXISTS ${CMAKE_SOURCE_DIR}/tools/reflect/reflect.py)
    return()
  endif()
  string(REPLACE "/" "_" stem ${dir})
  if(NOT R_BASE STREQUAL "src")
    set(stem ${R_BASE}_${stem})
  endif()
  set(out ${CLIENT_GENERATED_DIR}/reflect/${stem}_types.cpp)
  set(marked 0)
  foreach(header IN LISTS headers)
    file(STRINGS ${header} mark REGEX "REFLECTED" LIMIT_COUNT 1)
    if(mark)
      math(EXPR marked "${marked} + 1")
    endif()
  endforeach()
  math(EXPR shards "(${marked} + ${CLIENT_REFLECT_HEADERS_PER_SHARD} - 1) / ${CLIENT_REFLECT_HEADERS_PER_SHARD}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  # The class list beside the sources: the content packer checks template fields with it.
  set(outputs ${out} ${CLIENT_GENERATED_DIR}/reflect/${stem}_types.json)
  foreach(i RANGE 1 ${shards})
    list(APPEND outputs ${CLIENT_GENERATED_DIR}/reflect/${stem}_types_${i}.cpp)
  endforeach()
  file(GLOB reflect_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/reflect/*.py)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CLIENT_PYTHON} ${CMAKE_SOURCE_DIR}/tools/reflect/reflect.py
            --root ${CMAKE_SOURCE_DIR}/${R_BASE} --folder ${dir} --out ${out} --stem ${stem}
            --report ${CMAKE_BINARY_DIR}/reflect-report/${stem}.txt
            --compile-commands ${CMAKE_BINARY_DIR} --depfile ${out}.d
            --shards ${shards} --list ${CLIENT_GENERATED_DIR}/reflect/${stem}_types.json
            --flag=-I${CMAKE_SOURCE_DIR}/src --flag=-I${CLIENT_GENERATED_DIR}
    DEPENDS ${headers} ${reflect_sources}
    DEPFILE ${out}.d
    COMMENT "Reflecting ${R_BASE}/${dir}"
    VERBATIM)
  # The command belongs to a target of its own that waits only for the generated protocol
  # headers: as part of the layer it would wait for every layer below to be built.
  add_custom_target(client_reflect_${stem} DEPENDS ${outputs})
  add_dependencies(client_reflect_${stem} client_protocol_generated)
  target_sources(${target} PRIVATE ${outputs})
  add_dependencies(${target} client_reflect_${stem})
  set(CLIENT_REFLECT_STEM ${stem} PARENT_SCOPE)
endfunction()

# Writes ClientRegisterLayer_<layer>() into the layer: its folders, then the layers below.
function(client_layer_types layer stems deps)
  get_property(known GLOBAL PROPERTY CLIENT_LAYERS)
  set(decls "")
  set(calls "")
  foreach(dep IN LISTS deps)
    if(dep IN_LIST known)
      string(APPEND decls "void ClientRegisterLayer_${dep}();\n")
      string(APPEND calls "    ClientRegisterLayer_${dep}();\n")
    endif()
  endforeach()
  foreach(stem IN LISTS stems)
    string(APPEND decls "void ClientReflect_${stem}();\n")
    string(APPEND calls "    ClientReflect_${stem}();\n")
  endforeach()
  set(out ${CLIENT_GENERATED_DIR}/reflect/layer_${layer}.cpp)
  file(GENERATE OUTPUT ${out} CONTENT
"// Written by the build: registers the types of layer ${layer} and the layers below it.
${decls}
void ClientRegisterLayer_${layer}() {
${calls}}
")
  target_sources(${layer} PRIVATE ${out})
  set_property(GLOBAL APPEND PROPERTY CLIENT_LAYERS ${layer})
endfunction()

function(client_program_types target)
  cmake_parse_arguments(P "" "TESTS" "LAYERS" ${ARGN})
  get_property(known GLOBAL PROPERTY CLIENT_LAYERS)
  set(decls "")
  set(calls "")
  foreach(layer IN LISTS P_LAYERS)
    if(layer IN_LIST known)
      string(APPEND decls "void ClientRegisterLayer_${layer}();\n")
      string(APPEND calls "    ClientRegisterLayer_${layer}();\n")
    endif()
  endforeach()
  if(P_TESTS)
    client_reflect(${target} ${P_TESTS} BASE tests)
    if(CLIENT_REFLECT_STEM)
      string(APPEND decls "void ClientReflect_${CLIENT_REFLECT_STEM}();\n")
      string(APPEND calls "    ClientReflect_${CLIENT_REFLECT_STEM}();\n")
    endif()
  endif()
  set(out ${CLIENT_GENERATED_DIR}/reflect/program_${target}.cpp)
  # The program's own object is always linked, so its start-up hook cannot be dropped.
  file(GENERATE OUTPUT ${out} CONTENT
"// Written by the build: registers the types of every layer that ${target} links.
#include \"engine/audio/audio_clip.h\"
#include \"engine/content/content_readers.h\"
${decls}
void ClientRegisterProgramTypes() {
${calls}}

namespace {
[[maybe_unused]] const bool content_readers = (eng::content::InstallContentReaders(), true);
[[maybe_unused]] const bool media_types = (eng::InstallMediaAssetTypes(), true);
}
")
  target_sources(${target} PRIVATE ${out})
endfunction()
