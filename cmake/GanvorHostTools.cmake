# The tools that run during the build: built here for a native build, or for
# the build machine on their own when cross-building. Either way the targets
# cp936_table, pe_ordinal_base and draw_artwork name them, and GANVOR_HOST_TOOLS is what a
# command that runs them depends on.
if(NOT CMAKE_CROSSCOMPILING)
  add_subdirectory(tools)
  set(GANVOR_HOST_TOOLS cp936_table pe_ordinal_base $<TARGET_NAME_IF_EXISTS:draw_artwork>)
  return()
endif()

include(ExternalProject)
set(host_tools_dir ${CMAKE_BINARY_DIR}/host-tools)
ExternalProject_Add(host_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools
  BINARY_DIR ${host_tools_dir}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${host_tools_dir}/cp936_table ${host_tools_dir}/pe_ordinal_base ${host_tools_dir}/draw_artwork)
foreach(tool cp936_table pe_ordinal_base draw_artwork)
  add_executable(${tool} IMPORTED GLOBAL)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${host_tools_dir}/${tool})
endforeach()
set(GANVOR_HOST_TOOLS host_tools)
