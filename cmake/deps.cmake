# Third-party libraries: Debian's packages natively; for Windows, libjpeg-turbo cross-built by
# scripts/deps.sh into build/deps/<triple> and GoogleTest built from /usr/src/googletest.
if(WAVELLE_WINDOWS)
  if(DEFINED ENV{WAVELLE_DEPS_DIR})
    set(deps_root "$ENV{WAVELLE_DEPS_DIR}")
  else()
    set(deps_root "${CMAKE_SOURCE_DIR}/build/deps")
  endif()
  set(WAVELLE_DEPS_DIR "${deps_root}/${WAVELLE_MINGW_TRIPLE}" CACHE PATH
      "Prefix of the cross-built Windows dependencies")
  if(NOT EXISTS "${WAVELLE_DEPS_DIR}/lib/libjpeg.a")
    message(FATAL_ERROR "No libjpeg for ${WAVELLE_MINGW_TRIPLE} in ${WAVELLE_DEPS_DIR}: run "
                        "scripts/deps.sh with the same WAVELLE_DEPS_DIR first")
  endif()
  add_library(JPEG::JPEG STATIC IMPORTED)
  set_target_properties(JPEG::JPEG PROPERTIES
    IMPORTED_LOCATION "${WAVELLE_DEPS_DIR}/lib/libjpeg.a"
    INTERFACE_INCLUDE_DIRECTORIES "${WAVELLE_DEPS_DIR}/include")
  if(WAVELLE_TESTS)
    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  endif()
elseif(WAVELLE_WEB)
  # libjpeg-turbo compiled to WebAssembly by scripts/deps.sh; nothing else (no Emscripten ports:
  # they download at build time).
  if(DEFINED ENV{WAVELLE_DEPS_DIR})
    set(deps_root "$ENV{WAVELLE_DEPS_DIR}")
  else()
    set(deps_root "${CMAKE_SOURCE_DIR}/build/deps")
  endif()
  set(WAVELLE_DEPS_DIR "${deps_root}/wasm32-emscripten" CACHE PATH
      "Prefix of the WebAssembly dependencies")
  if(NOT EXISTS "${WAVELLE_DEPS_DIR}/lib/libjpeg.a")
    message(FATAL_ERROR "No libjpeg for WebAssembly in ${WAVELLE_DEPS_DIR}: run "
                        "scripts/deps.sh with the same WAVELLE_DEPS_DIR first")
  endif()
  add_library(JPEG::JPEG STATIC IMPORTED)
  set_target_properties(JPEG::JPEG PROPERTIES
    IMPORTED_LOCATION "${WAVELLE_DEPS_DIR}/lib/libjpeg.a"
    INTERFACE_INCLUDE_DIRECTORIES "${WAVELLE_DEPS_DIR}/include")
else()
  find_package(JPEG REQUIRED)
  find_package(SDL2 REQUIRED)
  # GTK 3: the configuration dialog (src/config_ui/gtk).
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
  if(WAVELLE_TESTS)
    find_package(GTest REQUIRED)
  endif()
  if(WAVELLE_BENCHMARKS)
    find_package(benchmark REQUIRED)
  endif()
endif()
