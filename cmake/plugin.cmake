# add_plugin(NAME OBJECTS CORE ENTRY): a plug-in built from the object library OBJECTS -- the
# static library CORE of the same objects, which tests call into, and the shared library NAME,
# which adds the entry source ENTRY and exports REALPluginMain alone.
get_filename_component(VIMO_PLUGIN_EXPORTS ${CMAKE_CURRENT_LIST_DIR}/../host/plugin_exports.map ABSOLUTE)

function(add_plugin name objects core entry)
  target_link_libraries(${objects} PUBLIC host_binding platform)
  set_target_properties(${objects} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

  add_library(${core} STATIC $<TARGET_OBJECTS:${objects}>)
  target_link_libraries(${core} PUBLIC host_binding platform)

  add_library(${name} SHARED ${entry} $<TARGET_OBJECTS:${objects}>)
  target_link_libraries(${name} PRIVATE host_binding platform)
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(NOT WIN32)
    # Only REALPluginMain leaves the library, whatever the C++ library's headers mark visible.
    target_link_options(${name} PRIVATE "LINKER:--version-script=${VIMO_PLUGIN_EXPORTS}" "LINKER:--exclude-libs,ALL")
    set_target_properties(${name} PROPERTIES LINK_DEPENDS ${VIMO_PLUGIN_EXPORTS})
  endif()
endfunction()
