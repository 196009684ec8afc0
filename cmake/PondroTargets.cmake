# Compile options shared by every target of the project.
add_library(pondro_options INTERFACE)
target_compile_options(pondro_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual)
target_include_directories(pondro_options INTERFACE ${PROJECT_SOURCE_DIR})
if(PONDRO_SANITIZE)
  # float-cast-overflow is not part of GCC's "undefined" set: a double too large for the int or
  # float it is converted to is caught only when asked for by name.
  set(PONDRO_SANITIZERS address,undefined,float-cast-overflow)
  target_compile_options(pondro_options INTERFACE -fsanitize=${PONDRO_SANITIZERS} -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined,float-cast-overflow)
  target_link_options(pondro_options INTERFACE -fsanitize=${PONDRO_SANITIZERS})
endif()
if(PONDRO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "PONDRO_FUZZ needs clang (libFuzzer); use the fuzz preset")
  endif()
  # Everything is instrumented for coverage; only the fuzz programs link libFuzzer's main.
  target_compile_options(pondro_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
    -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(pondro_options INTERFACE -fsanitize=address,undefined)
endif()

# pondro_library(NAME SOURCES... [DEPS ...]) — a static library of the project.
function(pondro_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC pondro_options ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()
