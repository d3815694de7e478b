# The browser edition: the core and the web backend as one WebAssembly module with its loader,
# and the page around it, all in build/web/web/ (scripts/web.sh serves it).
add_executable(wavelle_web ${CMAKE_SOURCE_DIR}/src/web/web_main.cpp)
target_link_libraries(wavelle_web PRIVATE wavelle_lib)
wavelle_target_options(wavelle_web)
set(web_out "${CMAKE_BINARY_DIR}/web")
set_target_properties(wavelle_web PROPERTIES OUTPUT_NAME wavelle SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY "${web_out}")
# The loader is a factory (createWavelle) that the page's own script calls; memory may grow for
# a large picture; the in-memory file system holds the user's picture for the readers.
target_link_options(wavelle_web PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=createWavelle -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=16MB -sFORCE_FILESYSTEM=1 -sFILESYSTEM=1
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','cwrap','UTF8ToString','HEAPU8']"
  -sERROR_ON_UNDEFINED_SYMBOLS=1 -sLLD_REPORT_UNDEFINED=1 --no-entry)
# Debian's emcc runs its JavaScript optimiser under the machine's node, which must find
# Debian's acorn.
set_property(TARGET wavelle_web PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")

file(GLOB page_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/*.html"
     "${CMAKE_SOURCE_DIR}/web/*.js" "${CMAKE_SOURCE_DIR}/web/*.css")
set(page_outputs)
foreach(f IN LISTS page_files)
  get_filename_component(name "${f}" NAME)
  add_custom_command(OUTPUT "${web_out}/${name}" COMMAND ${CMAKE_COMMAND} -E copy "${f}" "${web_out}/${name}"
                     DEPENDS "${f}" VERBATIM)
  list(APPEND page_outputs "${web_out}/${name}")
endforeach()
# The page's texts are the program's: the same catalogues, made into a script beside it.
add_custom_command(OUTPUT "${web_out}/texts.js"
                   COMMAND ${CMAKE_COMMAND} -DJA=${CMAKE_SOURCE_DIR}/po/ja.po
                           -DEN=${CMAKE_SOURCE_DIR}/po/en.po -DJS=${web_out}/texts.js
                           -P "${CMAKE_SOURCE_DIR}/cmake/text_table.cmake"
                   DEPENDS "${CMAKE_SOURCE_DIR}/cmake/text_table.cmake" "${CMAKE_SOURCE_DIR}/po/ja.po"
                           "${CMAKE_SOURCE_DIR}/po/en.po"
                   COMMENT "Making the page's texts from po/ja.po and po/en.po" VERBATIM)
list(APPEND page_outputs "${web_out}/texts.js")
# The program's icon is the page's too.
add_custom_command(OUTPUT "${web_out}/favicon.ico"
                   COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/res/wavelle.ico" "${web_out}/favicon.ico"
                   DEPENDS "${CMAKE_SOURCE_DIR}/res/wavelle.ico" VERBATIM)
list(APPEND page_outputs "${web_out}/favicon.ico")
add_custom_target(wavelle_page ALL DEPENDS ${page_outputs})
