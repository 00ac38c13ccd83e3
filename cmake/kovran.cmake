# Build helpers shared by every target of the project.

set(KOVRAN_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror)

# kovran_library(NAME DIR DEPS...): one static library from the .cpp files of DIR.
# A folder without sources yet becomes an interface library, so targets may already
# depend on it.
function(kovran_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARGN})
    target_compile_options(${name} PRIVATE ${KOVRAN_WARNINGS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# kovran_test(NAME DIR DEPS...): one GoogleTest executable from the .cpp files of DIR.
function(kovran_test name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} kovran_test_support GTest::gtest_main GTest::gmock)
  target_compile_options(${name} PRIVATE ${KOVRAN_WARNINGS})
  target_compile_definitions(${name} PRIVATE
    KOVRAN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KOVRAN_BINARY="$<TARGET_FILE:kovran>"
    KOVRAN_VERSION="${PROJECT_VERSION}")
  # Only the tests that run the real program wait for it to be built.
  if(name MATCHES "^(e2e|tmux)")
    add_dependencies(${name} kovran)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
endfunction()
