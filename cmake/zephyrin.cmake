# Each folder of src/ is one static library, zr_<folder>, made of every .cc file in it.
# Sources are globbed so that adding a file needs no edit here; the dependencies are the
# ones written in the top-level CMakeLists.txt and no others.
function(zr_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cc)
  if(NOT sources)
    return()
  endif()
  add_library(zr_${name} STATIC ${sources})
  target_include_directories(zr_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  foreach(dep IN LISTS ARGN)
    if(TARGET zr_${dep})
      target_link_libraries(zr_${name} PUBLIC zr_${dep})
    endif()
  endforeach()
endfunction()

# tests/<folder>/*.cc become one GoogleTest program, <folder>_tests, linked with the
# folder's library and the shared test support.
function(zr_tests name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/*.cc)
  if(NOT sources OR NOT TARGET zr_${name})
    return()
  endif()
  add_executable(${name}_tests ${sources})
  target_link_libraries(${name}_tests PRIVATE zr_${name} GTest::gtest_main GTest::gmock)
  if(TARGET zr_test_support)
    target_link_libraries(${name}_tests PRIVATE zr_test_support)
  endif()
  target_compile_definitions(${name}_tests PRIVATE
    ZR_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZR_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ZR_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
