# Type registry generation: tools/reflect reads a folder's marked headers with
# libclang and writes the registration source for that folder.
function(client_reflect target dir)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.h)
  if(NOT headers OR NOT EXISTS ${CMAKE_SOURCE_DIR}/tools/reflect/reflect.py)
    return()
  endif()
  string(REPLACE "/" "_" stem ${dir})
  set(out ${CLIENT_GENERATED_DIR}/reflect/${stem}_types.cpp)
  file(GLOB reflect_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/reflect/*.py)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CLIENT_PYTHON} ${CMAKE_SOURCE_DIR}/tools/reflect/reflect.py
            --root ${CMAKE_SOURCE_DIR}/src --folder ${dir} --out ${out}
            --report ${CMAKE_BINARY_DIR}/reflect-report/${stem}.txt
            --compile-commands ${CMAKE_BINARY_DIR}
    DEPENDS ${headers} ${reflect_sources}
    COMMENT "Reflecting src/${dir}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
