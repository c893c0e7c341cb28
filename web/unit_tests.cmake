# The project's unit tests built for node (ZUNK_TESTS=ON in the browser build; scripts/test-web runs
# them). Each runs its main on a thread of its own (PROXY_TO_PTHREAD), so that a test may wait for a
# thread it started, and reaches the real file system through node (NODERAWFS) for the test media and
# its temporary folders. Left out: png_io_test (no libpng in this build) and module_file_test (its
# death tests need fork), media_controls_test and media_glue_test (the session bus).
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# googletest's own build names its targets GTest::gtest, GTest::gtest_main and GTest::gmock.
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(library gtest gtest_main gmock gmock_main)
  target_compile_options(${library} PRIVATE ${ZUNK_TEST_CODE_OPTIONS})
endforeach()

set(tests_dir ${PROJECT_SOURCE_DIR}/tests)
file(GLOB support_sources CONFIGURE_DEPENDS ${tests_dir}/support/*.cpp)
list(FILTER support_sources EXCLUDE REGEX "support/(png_dump|run_program|private_bus_posix|[a-z_]*_windows)\\.cpp$")
add_library(zunk_test_support STATIC ${support_sources} ${CMAKE_CURRENT_LIST_DIR}/png_dump_none.cpp)
target_compile_options(zunk_test_support PRIVATE ${ZUNK_TEST_CODE_OPTIONS})
target_include_directories(zunk_test_support PUBLIC ${tests_dir})
target_link_libraries(zunk_test_support PUBLIC zunk_core GTest::gtest PRIVATE PkgConfig::OPENMPT)
target_compile_definitions(zunk_test_support PUBLIC
  ZUNK_MEDIA_DIR="${PROJECT_SOURCE_DIR}/tests/media"
  ZUNK_TEST_ARTIFACTS="${CMAKE_BINARY_DIR}/test-artifacts")

# znk is not built for the browser; its manifest reader is, for its test.
include(${PROJECT_SOURCE_DIR}/tools/znk/manifest.cmake)

add_custom_target(zunk_web_unit_tests)
file(GLOB unit_sources CONFIGURE_DEPENDS ${tests_dir}/unit/*_test.cpp)
list(FILTER unit_sources EXCLUDE REGEX "unit/(png_io|module_file|media_(controls|glue))_test\\.cpp$")
foreach(source ${unit_sources})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE ${ZUNK_TEST_CODE_OPTIONS})
  target_link_libraries(${name} PRIVATE zunk_test_support zunk_core zunk_window_scripted zunk_sound
                        zunk_display_scale PkgConfig::OPENMPT GTest::gtest_main GTest::gmock)
  # Linked at -O1 (the last -O wins): the libraries keep the code the build compiled, and binaryen's
  # whole-program optimisation of -O3, which would take forty seconds a program, is left to the page.
  target_link_options(${name} PRIVATE -O1 -sPROXY_TO_PTHREAD=1 -sEXIT_RUNTIME=1 -sNODERAWFS=1
                      -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sPTHREAD_POOL_SIZE=8 -sENVIRONMENT=node,worker)
  target_compile_definitions(${name} PRIVATE ZUNK_PROJECT_VERSION="${PROJECT_VERSION}")
  if(name STREQUAL "manifest_test")
    target_link_libraries(${name} PRIVATE znk_manifest)
    target_compile_definitions(${name} PRIVATE ZUNK_DEMO_MANIFEST="${PROJECT_SOURCE_DIR}/demo/disk.toml")
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_dependencies(zunk_web_unit_tests ${name})
endforeach()
