# Helpers every module's CMakeLists.txt uses.

# Components register themselves by name at static initialisation, so every executable links
# our own libraries whole (once each): a component that only data names would otherwise be
# dropped by the linker. mf_link_whole() at the end of the top CMakeLists does it.

function(_mf_closure target out)
  set(_seen "")
  set(_todo ${target})
  while(_todo)
    list(POP_FRONT _todo _t)
    get_property(_deps TARGET ${_t} PROPERTY MF_DEPS)
    foreach(_d ${_deps})
      if(_d MATCHES "^mf_" AND NOT _d STREQUAL "mf_warnings" AND TARGET ${_d} AND NOT _d IN_LIST _seen)
        get_target_property(_type ${_d} TYPE)
        if(_type STREQUAL "STATIC_LIBRARY")
          list(APPEND _seen ${_d})
        endif()
        list(APPEND _todo ${_d})
      endif()
    endforeach()
  endwhile()
  set(${out} "${_seen}" PARENT_SCOPE)
endfunction()

function(mf_executable target)
  set_property(GLOBAL APPEND PROPERTY MF_EXECUTABLES ${target})
  set_property(TARGET ${target} APPEND PROPERTY MF_DEPS ${ARGN})
endfunction()

function(mf_link_whole)
  get_property(_exes GLOBAL PROPERTY MF_EXECUTABLES)
  foreach(_exe ${_exes})
    _mf_closure(${_exe} _libs)
    set(_files "")
    foreach(_l ${_libs})
      list(APPEND _files "$<TARGET_FILE:${_l}>")
    endforeach()
    if(_files)
      # As options they come before every object and library on the line, so each archive is
      # taken whole exactly once and the normal library listing later adds nothing.
      target_link_options(${_exe} PRIVATE "LINKER:--whole-archive" ${_files} "LINKER:--no-whole-archive")
    endif()
  endforeach()
endfunction()

# mf_module(<target> [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# A static library of the *.cpp files beside the calling CMakeLists.txt (header-only: interface).
function(mf_module target)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(_srcs)
    add_library(${target} STATIC ${_srcs})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${M_DEPS} PRIVATE mf_warnings ${M_PRIVATE_DEPS})
    set_property(TARGET ${target} PROPERTY MF_DEPS ${M_DEPS} ${M_PRIVATE_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${M_DEPS})
    set_property(TARGET ${target} PROPERTY MF_DEPS ${M_DEPS})
  endif()
endfunction()

# mf_test(<target> LIBS <targets...>)
# A GoogleTest executable of the *.cpp files beside the calling CMakeLists.txt, registered with CTest.
function(mf_test target)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT _srcs)
    return()  # a test folder whose first test is still being written
  endif()
  add_executable(${target} ${_srcs})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${T_LIBS} mf_warnings GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE MF_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  mf_executable(${target} ${T_LIBS})
  gtest_discover_tests(${target} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 300)
endfunction()

# mf_bench(<target> SOURCES <files...> LIBS <targets...>)
# A Google Benchmark executable; benchmarks are built with the tests but only run by hand.
function(mf_bench target)
  if(NOT benchmark_FOUND)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${B_SOURCES})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${B_LIBS} mf_warnings benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${target} PRIVATE MF_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  mf_executable(${target} ${B_LIBS})
endfunction()
