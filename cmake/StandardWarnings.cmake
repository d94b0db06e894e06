# One interface target carries the warning set, so every target of the project gets the same.
add_library(zeblo_warnings INTERFACE)
target_compile_options(zeblo_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                                 -Wno-sign-conversion)
# GCC 12 warns falsely on std::string concatenation (its bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(zeblo_warnings INTERFACE -Wno-restrict)
endif()
if(ZEBLO_WERROR)
  target_compile_options(zeblo_warnings INTERFACE -Werror)
endif()
