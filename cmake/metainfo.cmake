# The AppStream metainfo file: its releases are NEWS.md's sections ("## VERSION (DATE)"), newest
# first, so that the software centres show the version and date this build is.
set(ZUNK_HOMEPAGE "https://zunk.example" CACHE STRING "The project's web site: the AppStream file's screenshots are under it")
# AppStream names a component by a reversed domain of the project's, as the site's above is.
set(ZUNK_APPSTREAM_ID "example.zunk.Player" CACHE STRING "The player's AppStream component id")
file(STRINGS "${CMAKE_SOURCE_DIR}/NEWS.md" news_sections REGEX "^## [0-9]+\\.[0-9]+\\.[0-9]+ \\([0-9]+-[0-9]+-[0-9]+\\)$")
set(ZUNK_APPSTREAM_RELEASES "")
foreach(section IN LISTS news_sections)
  string(REGEX REPLACE "^## ([^ ]+) \\(([^)]+)\\)$" "    <release version=\"\\1\" date=\"\\2\"/>\n"
         release "${section}")
  string(APPEND ZUNK_APPSTREAM_RELEASES "${release}")
endforeach()
configure_file(desktop/zunk.metainfo.xml.in "${CMAKE_BINARY_DIR}/zunk.metainfo.xml" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/NEWS.md")
