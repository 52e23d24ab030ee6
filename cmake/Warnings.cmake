# Project-wide warnings: strict, but only as warnings so a newer compiler
# never breaks a build on a player's machine.
function(ludo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wno-unused-parameter)
endfunction()
