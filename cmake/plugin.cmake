# add_plugin(NAME OBJECTS CORE ENTRY [MORE_OBJECTS...]): a plug-in built from the object
# library OBJECTS (and any further object libraries) -- the static library CORE of the same
# objects, which tests call into, and the shared library NAME, which adds the entry source
# ENTRY and exports REALPluginMain alone.
get_filename_component(VIMO_PLUGIN_EXPORTS ${CMAKE_CURRENT_LIST_DIR}/../host/plugin_exports.map ABSOLUTE)

function(add_plugin name objects core entry)
  set(libraries ${objects} ${ARGN})
  set(all_objects)
  foreach(library IN LISTS libraries)
    target_link_libraries(${library} PUBLIC host_binding platform)
    set_target_properties(${library} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    list(APPEND all_objects $<TARGET_OBJECTS:${library}>)
  endforeach()

  add_library(${core} STATIC ${all_objects})
  target_link_libraries(${core} PUBLIC host_binding platform)

  add_library(${name} SHARED ${entry} ${all_objects})
  target_link_libraries(${name} PRIVATE host_binding platform)
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(NOT WIN32)
    # Only REALPluginMain leaves the library, whatever the C++ library's headers mark visible.
    target_link_options(${name} PRIVATE "LINKER:--version-script=${VIMO_PLUGIN_EXPORTS}" "LINKER:--exclude-libs,ALL")
    set_target_properties(${name} PROPERTIES LINK_DEPENDS ${VIMO_PLUGIN_EXPORTS})
  endif()
endfunction()

# add_layer_check(TARGET OBJECT_LIBRARIES...): a shared library of those objects alone, with
# the host binding and the platform, in which every symbol must resolve. A lower layer that
# calls into a layer above it fails this link. Not built for Windows, where the build only
# makes the plug-ins.
function(add_layer_check target)
  if(WIN32)
    return()
  endif()
  set(all_objects)
  foreach(library IN LISTS ARGN)
    list(APPEND all_objects $<TARGET_OBJECTS:${library}>)
  endforeach()
  add_library(${target} SHARED ${all_objects})
  target_link_libraries(${target} PRIVATE host_binding platform)
  if(NOT VIMO_FUZZ)  # a fuzz build's sanitizer and coverage hooks are the executable's
    target_link_options(${target} PRIVATE "LINKER:--no-undefined")
  endif()
endfunction()
