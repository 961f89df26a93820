# libFuzzer targets, built with clang in a configuration of their own:
#
#   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-16 \
#         -DCMAKE_C_COMPILER=clang-16 -DREADFIL5_FUZZ=ON -DREADFIL5_WERROR=ON
#   cmake --build build-fuzz --target fuzzers
#
# scripts/run-fuzzers.sh does this and runs them. Every library of the program
# is instrumented for coverage and checked by the address and undefined-behaviour
# sanitizers; each fuzzer is one *_fuzzer.cc file beside the unit it fuzzes, its
# seed inputs in fuzz/corpus/<fuzzer>/.
# fuzz/ignorelist.txt and fuzz/coverage_ignorelist.txt name the little code left
# unchecked or untraced.

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "READFIL5_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++-16)")
endif()

add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer -g
                    -fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/fuzz/coverage_ignorelist.txt
                    -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/fuzz/ignorelist.txt)
add_link_options(-fsanitize=address,undefined)

add_custom_target(fuzzers)

# readfil5_fuzzer(name source LIBRARIES...): one libFuzzer program.
function(readfil5_fuzzer name source)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARGN})
  # fuzz/fuzz_support.h
  readfil5_include_root(${name} fuzz)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers ${name})
endfunction()

readfil5_fuzzer(text_file_fuzzer files/text_file_fuzzer.cc readfil5_files readfil5_test_support_files)
readfil5_fuzzer(text_item_parser_fuzzer console/text_item_parser_fuzzer.cc readfil5_console)
readfil5_fuzzer(line_editor_fuzzer console/line_editor_fuzzer.cc readfil5_console)
readfil5_fuzzer(shell_command_text_fuzzer shell/shell_command_text_fuzzer.cc readfil5_shell)
readfil5_fuzzer(host_name_fuzzer files/host_name_fuzzer.cc readfil5_files readfil5_test_support_platform)
readfil5_fuzzer(key_decoder_fuzzer keys/key_decoder_fuzzer.cc readfil5_keys readfil5_test_support_keys)
readfil5_fuzzer(list_csv_conversion_fuzzer csv/list_csv_conversion_fuzzer.cc readfil5_csv readfil5_test_support_platform)
