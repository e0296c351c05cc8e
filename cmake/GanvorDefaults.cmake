# Compiler settings shared by every target of the project.

set(GANVOR_SANITIZE "" CACHE STRING "Sanitizers to build with: address,undefined or thread")

function(ganvor_target_defaults target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Wunused -Woverloaded-virtual -Wnull-dereference
    -Wimplicit-fallthrough -Wformat=2
    -fstack-protector-strong)
  target_link_options(${target} PRIVATE -fstack-protector-strong)  # mingw-w64 brings its guard in with libssp
  # GCC 12 reports false -Wrestrict overlaps inside std::string at -O3
  # (GCC bug 105329); the warning says nothing about our code there.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(GANVOR_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # Standard library bounds checks stay on in every build but the optimised one,
  # where _FORTIFY_SOURCE guards the C calls instead.
  target_compile_definitions(${target} PRIVATE
    $<$<NOT:$<CONFIG:Release>>:_GLIBCXX_ASSERTIONS>
    $<$<CONFIG:Release>:_FORTIFY_SOURCE=2>)
endfunction()

# Line tables alone (-g1, after the build type's -g): the reports' stack
# traces need no more, and the sanitizers' builds are the longest part of a
# test run; each file compiles a sixth faster.
if(GANVOR_SANITIZE)
  add_compile_options(-fsanitize=${GANVOR_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all -g1)
  add_link_options(-fsanitize=${GANVOR_SANITIZE})
endif()

if(GANVOR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "GANVOR_FUZZ needs clang (libFuzzer)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
