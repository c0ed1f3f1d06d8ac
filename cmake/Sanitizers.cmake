# KORVA_SANITIZE=ON builds everything under AddressSanitizer and UndefinedBehaviorSanitizer.
option(KORVA_SANITIZE "Build with ASan and UBSan" OFF)
if(KORVA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # GCC's flow analysis misreads the instrumented code in the standard library's string and
  # variant internals; the plain build keeps these warnings on.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized -Wno-restrict)
  endif()
endif()
