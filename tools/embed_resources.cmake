# Writes a C++ source that embeds every numbered BITMAP and ICON of a resource script, for
# platforms without a resource compiler. Run as a script:
#   cmake -DRC_FILE=res/wavelle.rc -DOUTPUT=embedded_resources.cpp -P embed_resources.cmake
# Lines of the form   140 BITMAP "beach.bmp"   or   139 ICON "wavelle.ico"   are taken (a file
# name relative to the script's folder); everything else in the script is ignored. A missing
# script gives empty tables.
cmake_minimum_required(VERSION 3.25)

set(out "// Generated from ${RC_FILE} by tools/embed_resources.cmake; do not edit.\n")
string(APPEND out "#include \"platform/embedded_resources.h\"\n\nnamespace plat {\n\n")

# Appends to `out` the arrays of every resource of `kind` (BITMAP or ICON) and the table
# `table_name` of them, ended by an entry of id 0, with its count in `count_name`.
function(embed_kind kind prefix table_name count_name)
  set(ids)
  set(paths)
  string(TOLOWER "${kind}" what)
  if(EXISTS "${RC_FILE}")
    get_filename_component(rc_dir "${RC_FILE}" DIRECTORY)
    file(STRINGS "${RC_FILE}" rc_lines)
    foreach(line IN LISTS rc_lines)
      if(line MATCHES "^[ \t]*([0-9]+)[ \t]+${kind}[^\"]*\"([^\"]+)\"")
        set(id "${CMAKE_MATCH_1}")
        string(REPLACE "\\\\" "/" file "${CMAKE_MATCH_2}")
        if(NOT IS_ABSOLUTE "${file}")
          set(file "${rc_dir}/${file}")
        endif()
        if(NOT EXISTS "${file}")
          message(FATAL_ERROR "${RC_FILE}: ${what} ${id} names a missing file: ${file}")
        endif()
        if(id IN_LIST ids)
          message(FATAL_ERROR "${RC_FILE}: ${what} ${id} is listed twice")
        endif()
        list(APPEND ids "${id}")
        list(APPEND paths "${file}")
      endif()
    endforeach()
  endif()

  set(arrays "")
  set(table "")
  list(LENGTH ids count)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      list(GET ids ${i} id)
      list(GET paths ${i} file)
      file(READ "${file}" hex HEX)
      string(LENGTH "${hex}" hex_length)
      if(hex_length EQUAL 0)
        message(FATAL_ERROR "${RC_FILE}: ${what} ${id} is an empty file: ${file}")
      endif()
      # 32 bytes a line (CMake's regular expressions have no counted repetition).
      string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
      string(REPEAT "0x[0-9a-f][0-9a-f]," 32 line_of_bytes)
      string(REGEX REPLACE "(${line_of_bytes})" "\\1\n" bytes "${bytes}")
      string(APPEND arrays "const unsigned char k${prefix}${id}[] = {\n${bytes}\n};\n\n")
      string(APPEND table "    {${id}, k${prefix}${id}, sizeof k${prefix}${id}},\n")
    endforeach()
  endif()
  set(body "namespace {\n\n${arrays}}  // namespace\n\n")
  string(APPEND body "const EmbeddedResource ${table_name}[] = {\n${table}    {0, nullptr, 0},\n};\n")
  string(APPEND body "const std::size_t ${count_name} = ${count};\n\n")
  set(out "${out}${body}" PARENT_SCOPE)
endfunction()

embed_kind(BITMAP Bitmap kEmbeddedBitmaps kEmbeddedBitmapCount)
embed_kind(ICON Icon kEmbeddedIcons kEmbeddedIconCount)
string(APPEND out "}  // namespace plat\n")

# Rewrite only when the content changes, so an unchanged script does not rebuild the library.
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL out)
  file(WRITE "${OUTPUT}" "${out}")
endif()
