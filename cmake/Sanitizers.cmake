# ZEBLO_SANITIZE=address,undefined builds every target of the project with those sanitizers.
# A finding aborts the process (no recovery), so a test that triggers one fails.
set(ZEBLO_SANITIZE "" CACHE STRING "Sanitizers for every target, comma-separated (e.g. address,undefined)")

if(ZEBLO_SANITIZE)
  set(sanitize_flags -fsanitize=${ZEBLO_SANITIZE} -fno-sanitize-recover=all
                     -fno-omit-frame-pointer)
  add_compile_options(${sanitize_flags})
  add_link_options(${sanitize_flags})
  message(STATUS "Sanitizers: ${ZEBLO_SANITIZE}")
endif()

# The fuzz targets need the code under test instrumented for coverage; they add libFuzzer's
# main when they are linked.
if(ZEBLO_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
