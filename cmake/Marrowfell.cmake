# Helpers every module's CMakeLists.txt uses.

# mf_module(<target> [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# A static library of the *.cpp files beside the calling CMakeLists.txt (header-only: interface).
function(mf_module target)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(_srcs)
    add_library(${target} STATIC ${_srcs})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${M_DEPS} PRIVATE mf_warnings ${M_PRIVATE_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${M_DEPS})
  endif()
endfunction()

# mf_test(<target> LIBS <targets...>)
# A GoogleTest executable of the *.cpp files beside the calling CMakeLists.txt, registered with CTest.
function(mf_test target)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(${target} ${_srcs})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${T_LIBS} mf_warnings GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE MF_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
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
endfunction()
