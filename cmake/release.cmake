# The Windows products ship without their debug information, which is four fifths of a build's
# size. wavelle_split_debug(TARGET) moves it, after each link, into TARGET's file name +
# ".debug" beside the program, and leaves in the program a .gnu_debuglink naming that file (with
# its checksum), so a debugger run on the program finds its symbols. The program keeps no symbol
# table either; the .debug file has it.
function(wavelle_split_debug target)
  if(NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "No objcopy found: the Windows programs cannot be stripped")
  endif()
  # (The .debug file is named for the build system from the target's properties: a by-product
  # may not name its own target's file through a generator expression.)
  get_target_property(name ${target} OUTPUT_NAME)
  get_target_property(suffix ${target} SUFFIX)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE_NAME:${target}>
            $<TARGET_FILE_NAME:${target}>.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-all
            --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug $<TARGET_FILE_NAME:${target}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    BYPRODUCTS ${CMAKE_CURRENT_BINARY_DIR}/${name}${suffix}.debug
    COMMENT "Moving the debug information of $<TARGET_FILE_NAME:${target}> into a .debug file"
    VERBATIM)
endfunction()
