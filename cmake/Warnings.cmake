# Warnings on for our own targets; the build must stay free of them.
function(korva_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()
