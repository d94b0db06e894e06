# ZEBLO_SANITIZE=address,undefined builds every target of the project with those sanitizers.
# A finding aborts the process (no recovery), so a test that triggers one fails.
set(ZEBLO_SANITIZE "" CACHE STRING "Sanitizers for every target, comma-separated (e.g. address,undefined)")

if(ZEBLO_SANITIZE)
  set(sanitize_flags -fsanitize=${ZEBLO_SANITIZE} -fno-sanitize-recover=all
                     -fno-omit-frame-pointer)
  add_compile_options(${sanitize_flags})
  add_link_options(${sanitize_flags})
  # The instrumentation misleads GCC's flow analysis: GCC 12 finds members of std::regex's
  # states "maybe uninitialized" (in libstdc++'s own code), which the plain build does not.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
  message(STATUS "Sanitizers: ${ZEBLO_SANITIZE}")
endif()

# The fuzz targets need the code under test instrumented for coverage; they add libFuzzer's
# main when they are linked.
if(ZEBLO_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
