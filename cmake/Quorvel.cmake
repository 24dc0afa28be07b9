# Helpers shared by the platform, plug-in, host and test folders.

# A platform framework: a static library of every .cpp in the calling folder. The further
# arguments are its link dependencies, with the keywords of target_link_libraries: PUBLIC for
# frameworks its headers include, PRIVATE for what only its implementation uses.
function(quorvel_framework name)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    # A framework with headers only still gets an archive, so that every framework links alike.
    set(empty "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    file(WRITE "${empty}" "")
    set(sources "${empty}")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  if(ARGN)
    target_link_libraries(${name} ${ARGN})
  endif()
endfunction()

# Every platform framework, in link order.
set(QUORVEL_PLATFORM_FRAMEWORKS Console FlutterMacOS AppKit SystemConfiguration ServiceManagement
  Foundation)
# What a shared plug-in compiles against: the engine embedding and the frameworks its headers
# include.
set(QUORVEL_SHARED_PLUGIN_FRAMEWORKS FlutterMacOS AppKit Foundation)

# A platform plug-in: every .cpp in the calling folder.
#   quorvel_plugin(<name> STATIC) - part of the host executable.
#   quorvel_plugin(<name> SHARED) - a separate library in the bundle's Frameworks folder. It
#   links nothing of the platform itself: those symbols come from the host executable, which
#   exports them, so there is one NSApp and one engine in the process.
function(quorvel_plugin name kind)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(${name} ${kind} ${sources})
  set_property(GLOBAL APPEND PROPERTY QUORVEL_PLUGIN_TARGETS ${name})
  target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  if(kind STREQUAL "SHARED")
    foreach(framework IN LISTS QUORVEL_SHARED_PLUGIN_FRAMEWORKS)
      target_include_directories(${name} PRIVATE
        $<TARGET_PROPERTY:${framework},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
    set_target_properties(${name} PROPERTIES
      LIBRARY_OUTPUT_DIRECTORY "${QUORVEL_BUNDLE_FRAMEWORKS_DIR}")
  else()
    target_link_libraries(${name} PUBLIC FlutterMacOS)
  endif()
  if(ARGN)
    target_link_libraries(${name} PRIVATE ${ARGN})
  endif()
endfunction()

# Links an executable with the whole platform and exports its symbols to the shared plug-ins.
function(quorvel_link_platform target)
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  set(archives "")
  foreach(framework IN LISTS QUORVEL_PLATFORM_FRAMEWORKS)
    list(APPEND archives "$<TARGET_FILE:${framework}>")
    add_dependencies(${target} ${framework})
  endforeach()
  target_link_libraries(${target} PRIVATE "-Wl,--whole-archive" ${archives}
    "-Wl,--no-whole-archive" ${QUORVEL_PLATFORM_FRAMEWORKS})
endfunction()
