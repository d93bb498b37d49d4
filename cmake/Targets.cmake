# Shared compile settings. Each library folder globs its own sources, so adding a file needs no
# edit here or in the folder's CMakeLists.txt.

function(merrowin_compile_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wconversion -Wno-sign-conversion)
  if(MERROWIN_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(MERROWIN_FUZZ)
  # Coverage feedback for libFuzzer from every library, not only from the targets' own files.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(MERROWIN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(MERROWIN_SANITIZE_THREAD)
  if(MERROWIN_SANITIZE)
    message(FATAL_ERROR "MERROWIN_SANITIZE_THREAD and MERROWIN_SANITIZE cannot be built together")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# merrowin_library(NAME FOLDER) builds every .cpp below FOLDER into a static library.
function(merrowin_library name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  merrowin_compile_options(${name})
endfunction()

# merrowin_test(NAME FOLDER LIBRARIES...) builds every .cpp below FOLDER, with the shared test helpers of
# tests/support (its top level: they need only kit_core), into one test binary.
function(merrowin_test name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  file(GLOB support_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
  list(APPEND sources ${support_sources})
  add_executable(${name} ${sources})
  # The shared test helpers make Ogg streams with the Vorbis encoder.
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock PkgConfig::VORBISENC)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE MERROWIN_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  merrowin_compile_options(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()
