# Windows resources made by the build with windres: the programs' icon, version and manifest
# (desktop/windows). Every program built for Windows carries the manifest, the tests too: its
# UTF-8 code page is what lets a path in any script through the C library's narrow calls.
#
#   zunk_windows_program_resources(zunk "ZUNK! musicdisk player")   # icon, version, manifest
#   zunk_windows_manifest(some_test)                                   # the manifest alone
set(ZUNK_MANIFEST_FILE ${CMAKE_SOURCE_DIR}/desktop/windows/zunk.manifest)
# The record icon the player's build draws (src/CMakeLists.txt).
set(ZUNK_ICON_FILE ${CMAKE_BINARY_DIR}/icons/zunk.ico)

configure_file(${CMAKE_SOURCE_DIR}/desktop/windows/manifest.rc.in ${CMAKE_BINARY_DIR}/windows/manifest.rc @ONLY)
add_library(zunk_windows_manifest OBJECT ${CMAKE_BINARY_DIR}/windows/manifest.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/windows/manifest.rc PROPERTIES OBJECT_DEPENDS ${ZUNK_MANIFEST_FILE})

function(zunk_windows_manifest target)
  target_link_libraries(${target} PRIVATE zunk_windows_manifest)
endfunction()

function(zunk_windows_program_resources target description)
  set(ZUNK_RESOURCE_NAME ${target})
  set(ZUNK_RESOURCE_DESCRIPTION ${description})
  set(rc ${CMAKE_BINARY_DIR}/windows/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/desktop/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${ZUNK_MANIFEST_FILE};${ZUNK_ICON_FILE}")
  # The icon is drawn with the others by the player's icon step.
  add_dependencies(${target} zunk_icons)
endfunction()
