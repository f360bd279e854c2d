# One static library per layer, built from every .cpp file under its folders.
#
#   client_layer(NAME <target> DIRS <src sub-folders> DEPS <targets>)
#   client_tests(NAME <tests sub-folder> DEPS <targets>)
#
# A layer's sources are globbed, so adding a file needs no edit here.

function(client_layer)
  cmake_parse_arguments(L "" "NAME" "DIRS;DEPS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS L_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    # A layer that has no code yet still links, so the layers above it need no change.
    set(sources ${CMAKE_BINARY_DIR}/empty_layer.cpp)
    file(WRITE ${sources} "")
  endif()
  add_library(${L_NAME} STATIC ${sources})
  target_include_directories(${L_NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CLIENT_GENERATED_DIR})
  target_link_libraries(${L_NAME} PUBLIC ${L_DEPS})
  set(stems "")
  foreach(dir IN LISTS L_DIRS)
    client_reflect(${L_NAME} ${dir})
    if(CLIENT_REFLECT_STEM)
      list(APPEND stems ${CLIENT_REFLECT_STEM})
    endif()
  endforeach()
  client_layer_types(${L_NAME} "${stems}" "${L_DEPS}")
endfunction()

function(client_tests)
  cmake_parse_arguments(T "" "NAME" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${T_NAME}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target test_${T_NAME})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE client_test_support ${T_DEPS})
  client_program_types(${target} LAYERS ${T_DEPS} TESTS ${T_NAME})
  # A journey plays the whole client, drawn, and bounds its own waits in the client's time;
  # ctest's limit only catches a hang, which on a loaded machine comes long after 300 s.
  set(properties LABELS ${T_NAME})
  if(T_NAME STREQUAL "journeys")
    list(APPEND properties TIMEOUT 900)
  endif()
  # Each test runs in its own process; the support main gives it its own data folder.
  gtest_discover_tests(${target}
    PROPERTIES ${properties}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    DISCOVERY_TIMEOUT 60)
endfunction()
