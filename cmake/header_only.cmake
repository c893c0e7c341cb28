# toml++ and utfcpp, the two header-only libraries, for every build: the desktop's, the Windows
# cross-build and the browser's. All three read the headers that Debian's libtomlplusplus-dev and
# libutfcpp-dev install (scripts/install-deps), so they compile the same version of each. Only the two
# libraries' folders are copied into the build tree and put on the include path: the whole of
# /usr/include would give a cross-compiler this machine's C library headers. Nothing of them goes
# into the cached Windows and browser libraries (scripts/windows-deps, scripts/web-deps), whose keys
# therefore do not name them.
#
#   zunk_tomlplusplus   #include <toml++/toml.h>   (header-only, no exceptions: errors are results)
#   zunk_utfcpp         #include <utf8cpp/utf8.h>
set(ZUNK_HEADER_ONLY_ROOT /usr/include CACHE PATH "Where toml++/ and utf8cpp/ are installed")
set(header_only_copy ${CMAKE_BINARY_DIR}/header-only)
foreach(pair "toml++/toml.h:libtomlplusplus-dev" "utf8cpp/utf8.h:libutfcpp-dev")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 header)
  list(GET pair 1 package)
  if(NOT EXISTS ${ZUNK_HEADER_ONLY_ROOT}/${header})
    message(FATAL_ERROR "${ZUNK_HEADER_ONLY_ROOT}/${header} is missing: install ${package} (scripts/install-deps)")
  endif()
  get_filename_component(folder ${header} DIRECTORY)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${ZUNK_HEADER_ONLY_ROOT} ${ZUNK_HEADER_ONLY_ROOT}/${folder}/*)
  foreach(file ${files})
    configure_file(${ZUNK_HEADER_ONLY_ROOT}/${file} ${header_only_copy}/${file} COPYONLY)
  endforeach()
endforeach()

add_library(zunk_tomlplusplus INTERFACE)
target_include_directories(zunk_tomlplusplus SYSTEM INTERFACE ${header_only_copy})
target_compile_definitions(zunk_tomlplusplus INTERFACE TOML_HEADER_ONLY=1 TOML_EXCEPTIONS=0 TOML_ENABLE_FORMATTERS=0)

add_library(zunk_utfcpp INTERFACE)
target_include_directories(zunk_utfcpp SYSTEM INTERFACE ${header_only_copy})
