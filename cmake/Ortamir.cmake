# Shared build helpers: warnings, carried files, test and fuzz targets.

if(ORTAMIR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ORTAMIR_FUZZ needs clang (libFuzzer)")
  endif()
  set(ORTAMIR_BUILD_TESTS OFF CACHE BOOL "" FORCE)
  set(ORTAMIR_BUILD_GUI OFF CACHE BOOL "" FORCE)
  add_compile_options(-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

set(ORTAMIR_PYTHON /usr/bin/python3 CACHE FILEPATH "Python with the test oracles (xlrd, olefile, ezdxf)")

# Warnings for our own targets.
function(ortamir_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# ortamir_embed(TARGET <lib> NAMESPACE <ns> FILES <name>=<path> ... [DEPENDS <targets>])
# Carries files inside <lib>. For each entry the generated header
# <lib>_embedded.h declares
#   std::span<const unsigned char> <ns>::<name>();
# <path> may be a generated file or a $<TARGET_FILE:...> expression; the bytes are
# taken again whenever the file changes (assembler .incbin, fast for big files).
function(ortamir_embed)
  cmake_parse_arguments(E "" "TARGET;NAMESPACE" "FILES;DEPENDS" ${ARGN})
  set(outdir ${CMAKE_CURRENT_BINARY_DIR}/embedded_${E_TARGET})
  file(MAKE_DIRECTORY ${outdir})
  set(decls "")
  foreach(entry ${E_FILES})
    string(FIND "${entry}" "=" eq)
    string(SUBSTRING "${entry}" 0 ${eq} name)
    math(EXPR start "${eq} + 1")
    string(SUBSTRING "${entry}" ${start} -1 path)
    set(bin ${outdir}/${name}.bin)
    set(sym "ortamir_embedded_${E_NAMESPACE}_${name}")
    add_custom_command(
      OUTPUT ${bin}
      COMMAND ${CMAKE_COMMAND} -E copy ${path} ${bin}
      DEPENDS ${path} ${E_DEPENDS}
      COMMENT "Carrying ${name}"
      VERBATIM)
    file(CONFIGURE OUTPUT ${outdir}/${name}.S CONTENT
"    .section .rodata
    .balign 16
    .global ${sym}_begin
    .global ${sym}_end
${sym}_begin:
    .incbin \"${bin}\"
${sym}_end:
    .byte 0
    .section .note.GNU-stack,\"\",@progbits
")
    file(CONFIGURE OUTPUT ${outdir}/${name}.cpp CONTENT
"// Generated: accessor of a carried file.
#include <span>
extern \"C\" const unsigned char ${sym}_begin[];
extern \"C\" const unsigned char ${sym}_end[];
namespace ${E_NAMESPACE} {
std::span<const unsigned char> ${name}()
{
    return {${sym}_begin, static_cast<std::size_t>(${sym}_end - ${sym}_begin)};
}
}
")
    set_source_files_properties(${outdir}/${name}.S PROPERTIES OBJECT_DEPENDS ${bin})
    target_sources(${E_TARGET} PRIVATE ${outdir}/${name}.S ${outdir}/${name}.cpp ${bin})
    string(APPEND decls "std::span<const unsigned char> ${name}();\n")
  endforeach()
  file(CONFIGURE OUTPUT ${outdir}/${E_TARGET}_embedded.h CONTENT
"#pragma once
// Generated: files carried inside the program.
#include <span>
namespace ${E_NAMESPACE} {
${decls}}
")
  target_include_directories(${E_TARGET} PUBLIC ${outdir})
endfunction()

# ortamir_add_test(<name> SOURCES ... LIBS ... [LABELS ...] [PROPERTIES ...])
# A GoogleTest executable whose cases CTest discovers. LABELS adds CTest labels
# (interop, gui, ...); PROPERTIES go to every discovered case (RESOURCE_LOCK ...).
function(ortamir_add_test name)
  if(NOT ORTAMIR_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main ${T_LIBS})
  target_compile_definitions(${name} PRIVATE
    ORTAMIR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ORTAMIR_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests"
    ORTAMIR_BINARY_DIR="${PROJECT_BINARY_DIR}"
    ORTAMIR_PYTHON="${ORTAMIR_PYTHON}")
  ortamir_warnings(${name})
  set(labels ${T_LABELS})
  if(NOT labels)
    set(labels unit)
  endif()
  list(GET labels 0 first_label)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS ${first_label} ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${T_PROPERTIES})
  # Discovery splits a list of labels into further property names, so a test
  # with several labels gets them all from a script read after the discovered
  # tests, over the list of their names that discovery leaves behind.
  list(LENGTH labels label_count)
  if(label_count GREATER 1)
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
    file(WRITE "${script}"
      "if(${name}_TESTS)\n"
      "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${labels}\")\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
  endif()
endfunction()

# ortamir_add_fuzzer(<name> SOURCES ... LIBS ... CORPUS <dir> [<dir>...])
# With ORTAMIR_FUZZ: a libFuzzer executable and a CTest case (label fuzz) that
# runs it for ORTAMIR_FUZZ_SECONDS from the seed corpus. Otherwise: the same
# entry point linked with a replay main, and a case that runs every seed once.
function(ortamir_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;CORPUS" ${ARGN})
  if(ORTAMIR_FUZZ)
    add_executable(${name} ${F_SOURCES})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
    add_test(NAME ${name}
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
              $<TARGET_FILE:${name}> -max_total_time=${ORTAMIR_FUZZ_SECONDS} -timeout=10
              -rss_limit_mb=2048 -print_final_stats=1 ${work} ${F_CORPUS})
    set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 600
      FIXTURES_REQUIRED ${name}_corpus)
    add_test(NAME ${name}_corpus_dir COMMAND ${CMAKE_COMMAND} -E make_directory ${work})
    set_tests_properties(${name}_corpus_dir PROPERTIES LABELS fuzz FIXTURES_SETUP ${name}_corpus)
  elseif(ORTAMIR_BUILD_TESTS)
    add_executable(${name} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/tests/fuzz_replay_main.cpp)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    add_test(NAME ${name} COMMAND ${name} ${F_CORPUS})
    set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
  endif()
endfunction()

# Adds every immediate subfolder that has a CMakeLists.txt.
function(ortamir_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
