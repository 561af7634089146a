# The project's own targets, declared with the usage requirements they carry.
#
# Layers: each top folder of the tree (lib, shellkit, config, src, and tools, icons, tests,
# bench beside them) reaches the compiler only through an include root of its own, a folder of
# the build holding one link named like the layer to the layer's sources. A target gets its own
# layer's root, and the roots of other layers only through the targets of theirs that it links.
# So a lower layer that includes a higher one ("src/..." from shellkit/) does not build.

# The warnings every C and C++ source of the project is built with (not the resource script).
add_library(korvane_warnings INTERFACE)
add_library(korvane::warnings ALIAS korvane_warnings)
target_compile_options(korvane_warnings INTERFACE
  $<$<COMPILE_LANGUAGE:C,CXX>:-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wconversion
                              -Wno-sign-conversion>)

# The include root of the layer that holds the calling CMakeLists.txt.
function(_korvane_layer_root out)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" layer "${relative}")
  set(root ${PROJECT_BINARY_DIR}/layers/${layer})
  if(NOT EXISTS ${root}/${layer})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${layer} ${root}/${layer} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# korvane_library(<name> <STATIC|OBJECT|INTERFACE> [sources...])
# Also declares the alias <prefix>::<rest> (lib_url: lib::url), the name other targets link.
function(korvane_library name type)
  add_library(${name} ${type} ${ARGN})
  string(FIND ${name} "_" split)
  string(SUBSTRING ${name} 0 ${split} prefix)
  math(EXPR split "${split} + 1")
  string(SUBSTRING ${name} ${split} -1 rest)
  add_library(${prefix}::${rest} ALIAS ${name})
  _korvane_layer_root(root)
  if(type STREQUAL "INTERFACE")
    target_include_directories(${name} INTERFACE ${root})
  else()
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PRIVATE korvane::warnings)
  endif()
endfunction()

# korvane_executable(<name> [WIN32] <sources...>)
function(korvane_executable name)
  add_executable(${name} ${ARGN})
  _korvane_layer_root(root)
  target_include_directories(${name} PRIVATE ${root})
  target_link_libraries(${name} PRIVATE korvane::warnings)
endfunction()
