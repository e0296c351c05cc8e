# Libraries in the host's own image format (PE32+ for x86-64), built from C
# by clang and lld with no C run time: the skin engine and the images the
# loader's tests map. Each is embedded into programs as a byte array.
include_guard(GLOBAL)
find_program(GANVOR_CLANG clang REQUIRED)
find_program(GANVOR_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)

# Cached so that every directory that builds such a library sees them.
set(GANVOR_HOST_DEF ${CMAKE_SOURCE_DIR}/src/skin/engine/ganvor_host.def CACHE INTERNAL "")
set(GANVOR_HOST_IMPORTS ${CMAKE_BINARY_DIR}/pe/libganvor_host.a CACHE INTERNAL "")
add_custom_command(OUTPUT ${GANVOR_HOST_IMPORTS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/pe
  COMMAND ${GANVOR_DLLTOOL} -m i386:x86-64 -d ${GANVOR_HOST_DEF} -l ${GANVOR_HOST_IMPORTS}
  DEPENDS ${GANVOR_HOST_DEF}
  COMMENT "Import library of the program's host module")
add_custom_target(ganvor_host_imports DEPENDS ${GANVOR_HOST_IMPORTS})

# ganvor_pe_library(NAME SOURCE file.c DEF file.def [LINK_OPTIONS ...])
# builds pe/NAME.dll and pe/NAME.inc, the bytes as a C array initialiser.
function(ganvor_pe_library name)
  cmake_parse_arguments(ARG "" "SOURCE;DEF" "LINK_OPTIONS" ${ARGN})
  set(dll ${CMAKE_BINARY_DIR}/pe/${name}.dll)
  set(inc ${CMAKE_BINARY_DIR}/pe/${name}.inc)
  add_custom_command(OUTPUT ${dll}
    COMMAND ${GANVOR_CLANG} --target=x86_64-w64-windows-gnu -nostdlib -ffreestanding -fno-builtin
            -fno-stack-protector -mno-stack-arg-probe -O2 -Wall -Werror -shared -fuse-ld=lld
            -Wl,--entry,DllMainCRTStartup ${ARG_LINK_OPTIONS}
            ${ARG_SOURCE} ${ARG_DEF} ${GANVOR_HOST_IMPORTS} -o ${dll}
    COMMAND pe_ordinal_base ${dll}
    DEPENDS ${ARG_SOURCE} ${ARG_DEF} ganvor_host_imports ${GANVOR_HOST_TOOLS}
    COMMENT "PE32+ library ${name}.dll")
  add_custom_command(OUTPUT ${inc}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${dll} -DOUTPUT=${inc} -P ${CMAKE_SOURCE_DIR}/cmake/EmbedBytes.cmake
    DEPENDS ${dll} ${CMAKE_SOURCE_DIR}/cmake/EmbedBytes.cmake)
  add_custom_target(${name}_image DEPENDS ${inc})
endfunction()
