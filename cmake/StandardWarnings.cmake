# One interface target carries the warning set, so every target of the project gets the same.
add_library(zeblo_warnings INTERFACE)
target_compile_options(zeblo_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                                 -Wno-sign-conversion)
if(ZEBLO_WERROR)
  target_compile_options(zeblo_warnings INTERFACE -Werror)
endif()
