# Writes a C++ source holding the high-definition built-in pictures (res/*_hd.jpg) as byte
# arrays, found by the bitmap id of the 320 x 240 picture they stand beside. The same source on
# every platform: the pictures are read by the portable core, not as platform resources. Run as
# a script:
#   cmake -DRES_DIR=res -DOUTPUT=hd_pictures.cpp -P embed_pictures.cmake
# A picture that is missing leaves its entry empty.
cmake_minimum_required(VERSION 3.25)

set(out "// Generated from ${RES_DIR} by tools/embed_pictures.cmake; do not edit.\n")
string(APPEND out "#include \"ripple/hd_pictures.h\"\n\nnamespace {\n\n")
set(entries "")
foreach(pair "140;beach_hd.jpg" "141;marine_hd.jpg")
  list(GET pair 0 id)
  list(GET pair 1 name)
  set(file "${RES_DIR}/${name}")
  if(EXISTS "${file}")
    file(READ "${file}" hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR bytes "${digits} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
    # Lines of a reasonable length for the compiler's diagnostics.
    string(REGEX REPLACE "((0x..,){32})" "\\1\n" hex "${hex}")
    string(APPEND out "const unsigned char kPicture${id}[${bytes}] = {\n${hex}};\n\n")
    string(APPEND entries "        {${id}, kPicture${id}, sizeof kPicture${id}},\n")
  endif()
endforeach()
string(APPEND out "struct Entry {\n    int id;\n    const unsigned char* data;\n")
string(APPEND out "    std::size_t size;\n};\n\n}  // namespace\n\n")
string(APPEND out "HdPictureData HdBuiltInPicture(int bitmapId) {\n")
string(APPEND out "    static const Entry entries[] = {\n${entries}        {0, nullptr, 0},\n    };\n")
string(APPEND out "    for (const Entry& e : entries)\n")
string(APPEND out "        if (e.id == bitmapId && e.data) return {e.data, e.size};\n")
string(APPEND out "    return {nullptr, 0};\n}\n")
file(WRITE "${OUTPUT}.tmp" "${out}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
