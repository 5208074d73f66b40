# Warnings and sanitizers for every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
                    -Wcast-align -Wunused -Woverloaded-virtual
                    -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
if(BRIMLET_WERROR)
  add_compile_options(-Werror)
endif()
# GCC's "undefined" group leaves out float-to-integer overflow, which is as undefined as the rest:
# a NaN or huge size converted to int must stop the run like any other UB.
if(BRIMLET_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()
if(BRIMLET_FUZZ)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow,fuzzer-no-link
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()
