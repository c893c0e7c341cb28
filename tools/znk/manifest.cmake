# The disk manifest's reader, on toml++: a library of its own, so that the unit tests of every build
# (the desktop's, Windows', the browser's) read manifests with the code znk reads them with.
add_library(znk_manifest STATIC ${CMAKE_CURRENT_LIST_DIR}/manifest.cpp)
target_include_directories(znk_manifest PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(znk_manifest PRIVATE zunk_tomlplusplus)
