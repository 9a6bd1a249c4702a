# The fuzz build (QV_BUILD_FUZZ, preset "fuzz"): every library is compiled with coverage feedback for
# libFuzzer plus AddressSanitizer and UndefinedBehaviorSanitizer; only the fuzz targets link the
# libFuzzer runtime (-fsanitize=fuzzer, see fuzz/CMakeLists.txt).

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "QV_BUILD_FUZZ needs clang (the fuzz preset picks clang++-16)")
endif()

set(QV_FUZZ_SANITIZERS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
add_compile_options(${QV_FUZZ_SANITIZERS})
add_link_options(-fsanitize=address,undefined)

# libstdc++ 12 offers std::expected (our Result) only when __cpp_concepts says C++20 concepts are
# complete; clang before 19 reports the older value although clang 16 compiles the header correctly.
if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 16)
  message(FATAL_ERROR "QV_BUILD_FUZZ needs clang 16 or later (std::expected)")
elseif(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 19)
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-macro-redefined> $<$<COMPILE_LANGUAGE:CXX>:-D__cpp_concepts=202002L>)
endif()
