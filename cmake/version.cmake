# The product's version and names, from the project version (project() in CMakeLists.txt) and
# nowhere else: the Windows version resource, the about box, the Linux --version line and the
# Debian package read them from here, and the setup reads them back from the built saver.
#   WAVELLE_VERSION_SHORT    "2.00": major and two-digit minor, as the about box and setup show it
#   WAVELLE_VERSION_PACKAGE  "2.0.0": the Debian package's version
# generated/wavelle_version.h has them (and the names) as macros for C++ and the resource script.
set(WAVELLE_PRODUCT_NAME "Wavelle")
set(WAVELLE_COMPANY_NAME "Orvanta")
set(WAVELLE_COPYRIGHT "Copyright (C) 2026 Orvanta. All rights reserved.")
set(WAVELLE_FILE_DESCRIPTION "Wavelle water screen saver")

foreach(part MAJOR MINOR PATCH TWEAK)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    set(WAVELLE_VERSION_${part} 0)
  else()
    set(WAVELLE_VERSION_${part} ${PROJECT_VERSION_${part}})
  endif()
  # A field of the binary version resource is 16 bits.
  if(WAVELLE_VERSION_${part} GREATER 65535)
    message(FATAL_ERROR "Version field ${part} (${WAVELLE_VERSION_${part}}) exceeds 65535")
  endif()
endforeach()
if(WAVELLE_VERSION_MINOR GREATER 99)
  message(FATAL_ERROR "The minor version (${WAVELLE_VERSION_MINOR}) is shown in two digits")
endif()
set(WAVELLE_VERSION_QUAD
    "${WAVELLE_VERSION_MAJOR}.${WAVELLE_VERSION_MINOR}.${WAVELLE_VERSION_PATCH}.${WAVELLE_VERSION_TWEAK}")
set(WAVELLE_VERSION_COMMAS
    "${WAVELLE_VERSION_MAJOR},${WAVELLE_VERSION_MINOR},${WAVELLE_VERSION_PATCH},${WAVELLE_VERSION_TWEAK}")
if(WAVELLE_VERSION_MINOR LESS 10)
  set(WAVELLE_VERSION_SHORT "${WAVELLE_VERSION_MAJOR}.0${WAVELLE_VERSION_MINOR}")
else()
  set(WAVELLE_VERSION_SHORT "${WAVELLE_VERSION_MAJOR}.${WAVELLE_VERSION_MINOR}")
endif()
set(WAVELLE_VERSION_PACKAGE "${WAVELLE_VERSION_MAJOR}.${WAVELLE_VERSION_MINOR}.${WAVELLE_VERSION_PATCH}")

configure_file("${CMAKE_SOURCE_DIR}/res/wavelle_version.h.in"
               "${CMAKE_BINARY_DIR}/generated/wavelle_version.h" @ONLY)
# Every target sees it: the product, its tests and the resource script.
include_directories("${CMAKE_BINARY_DIR}/generated")
