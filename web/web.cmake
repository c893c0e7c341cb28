# The browser build, included by the top-level CMakeLists.txt under emcmake. ZUNK_WEB_DEPS is the
# prefix scripts/web-deps prints (libopenmpt); libsidplay1 is built here as in every other build. Everything is compiled with -pthread (the mixer's thread, the
# No-sound thread) and -fexceptions (libopenmpt reports a bad module by throwing).
set(ZUNK_WEB_DEPS "" CACHE PATH "libopenmpt and libsidplay1 built to WebAssembly (scripts/web-deps)")
if(NOT EXISTS "${ZUNK_WEB_DEPS}/lib/libopenmpt.a")
  message(FATAL_ERROR "ZUNK_WEB_DEPS must name the prefix scripts/web-deps prints")
endif()
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions)

add_library(PkgConfig::OPENMPT INTERFACE IMPORTED)
target_include_directories(PkgConfig::OPENMPT INTERFACE "${ZUNK_WEB_DEPS}/include")
target_link_libraries(PkgConfig::OPENMPT INTERFACE "${ZUNK_WEB_DEPS}/lib/libopenmpt.a")
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)
add_subdirectory(third_party/libsidplay)

add_subdirectory(src)

# The page's files beside zunk.js and zunk.wasm; index.html gets the project's version in its last line.
set(ZUNK_WEB_PAGE_FILES index.html page.js zunk-audio.js page.css isolation-worker.js)
foreach(file ${ZUNK_WEB_PAGE_FILES})
  if(file STREQUAL "index.html")
    configure_file(${CMAKE_CURRENT_LIST_DIR}/${file} ${CMAKE_BINARY_DIR}/site/${file} @ONLY)
  else()
    configure_file(${CMAKE_CURRENT_LIST_DIR}/${file} ${CMAKE_BINARY_DIR}/site/${file} COPYONLY)
  endif()
endforeach()

# cmake --install build-web --prefix P puts the page where an installed znk (P/bin/znk) finds it for
# `znk web-site`: P/share/zunk/web. The demo disk and the compressed copies stay out.
include(GNUInstallDirs)
install(FILES ${CMAKE_BINARY_DIR}/site/zunk.js ${CMAKE_BINARY_DIR}/site/zunk.worker.js ${CMAKE_BINARY_DIR}/site/zunk.wasm
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zunk/web)
foreach(file ${ZUNK_WEB_PAGE_FILES})
  install(FILES ${CMAKE_BINARY_DIR}/site/${file} DESTINATION ${CMAKE_INSTALL_DATADIR}/zunk/web)
endforeach()

if(ZUNK_TESTS)
  include(${CMAKE_CURRENT_LIST_DIR}/unit_tests.cmake)
endif()
