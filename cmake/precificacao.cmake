# Helpers shared by every target of the project.

# Warnings in our own code only; errors only when PRECIFICACAO_WERROR is on
# (the project's scripts and CI), never in a user's or packager's build, whose
# compiler may warn falsely.
function(precificacao_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  # GCC 12 at -O3 reports overlapping copies inside std::string's operator+
  # that cannot happen (GCC bug 105329, fixed in 13).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(PRECIFICACAO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A library of one src/ folder: headers are included as "folder/header.h".
function(precificacao_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
  precificacao_warnings(${target})
endfunction()

# The tests' private runtime folder (Qt warns at every start without one).
set(PRECIFICACAO_TEST_RUNTIME_DIR ${CMAKE_BINARY_DIR}/test-runtime)
file(MAKE_DIRECTORY ${PRECIFICACAO_TEST_RUNTIME_DIR})
file(CHMOD ${PRECIFICACAO_TEST_RUNTIME_DIR} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# A GoogleTest executable registered with CTest. Widget tests get the
# offscreen platform so they run without a display, and every test the
# private runtime folder (test mains that create a QApplication also set it
# themselves, through tests/support/private_runtime.h, for the build's
# listing of their tests).
function(precificacao_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE PRECIFICACAO_TEST_RUNTIME_DIR="${PRECIFICACAO_TEST_RUNTIME_DIR}")
  precificacao_warnings(${target})
  gtest_discover_tests(${target}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "XDG_RUNTIME_DIR=set:${PRECIFICACAO_TEST_RUNTIME_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# Adds every immediate subfolder of the current folder that has a CMakeLists.txt.
function(precificacao_add_subfolders)
  foreach(folder ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      add_subdirectory(${folder})
    endif()
  endforeach()
endfunction()
