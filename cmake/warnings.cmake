# Warning and sanitizer flags for the project's own targets.
function(wavelle_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion
                                           -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual)
  if(EMSCRIPTEN)
    # Emscripten's clang also flags a format argument that may be an empty literal ("" in place
    # of a null format), which is what the trace means to pass.
    target_compile_options(${target} PRIVATE -Wno-format-zero-length)
  endif()
  if(WAVELLE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(WAVELLE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
