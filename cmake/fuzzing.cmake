# libFuzzer targets, built with clang in a configuration of their own:
#
#   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-16 \
#         -DCMAKE_C_COMPILER=clang-16 -DREADFIL5_FUZZ=ON -DREADFIL5_WERROR=ON
#   cmake --build build-fuzz --target fuzzers
#
# scripts/run-fuzzers.sh does this and runs them. Every library of the program
# is instrumented for coverage and checked by the address and undefined-behaviour
# sanitizers; each fuzzer is one fuzz/*_fuzzer.cc file, its seed inputs in
# fuzz/corpus/<fuzzer>/. (In the ordinary build the same files are programs that
# replay those inputs, run by ctest.)
# fuzz/ignorelist.txt and fuzz/coverage_ignorelist.txt name the little code left
# unchecked or untraced.

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "READFIL5_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++-16)")
endif()
if(NOT BUILD_TESTING)
  message(FATAL_ERROR "READFIL5_FUZZ needs BUILD_TESTING: the fuzzers use the test doubles")
endif()

add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer -g
                    -fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/fuzz/coverage_ignorelist.txt
                    -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/fuzz/ignorelist.txt)
add_link_options(-fsanitize=address,undefined)

# Every fuzz target in fuzz/ joins this target; fuzz/CMakeLists.txt lists them.
add_custom_target(fuzzers)
