# The browser build's libraries, as the same targets the desktop build finds: SDL2, Bullet, SQLite and
# FreeType built for the web by scripts/web-deps, the header-only ones copied there from Debian's
# packages, and WebGL 2 from the toolchain.
set(DOWNHILL_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "scripts/web-deps' output")
set(WEB_INCLUDE "${DOWNHILL_WEB_PREFIX}/include")
set(WEB_LIB "${DOWNHILL_WEB_PREFIX}/lib")
if(NOT EXISTS "${WEB_LIB}/libSDL2.a")
  message(FATAL_ERROR "The browser's libraries are not built: run scripts/web-deps (make web does)")
endif()

# Exceptions are caught (settings and store errors are reported, not fatal) and coroutines come from
# the experimental header, which clang 14 warns about.
set(WEB_FLAGS -fexceptions -Wno-deprecated-experimental-coroutine)
add_compile_options(${WEB_FLAGS})
# What the toolchain's C++ library lacks of C++20, for every C++ source.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/cmake/web/LibcxxCompat.h>")
add_link_options(-fexceptions)

function(web_import name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;DEFS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(ARG_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}")
    set_target_properties(${name} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${ARG_INCLUDES}")
  endif()
  if(ARG_LIBS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARG_LIBS}")
  endif()
  if(ARG_DEFS)
    set_target_properties(${name} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFS}")
  endif()
endfunction()

web_import(SDL2::SDL2 LIBS "${WEB_LIB}/libSDL2.a")
# Ahead of the toolchain's own SDL 1 headers, which it puts on every system include path.
set_target_properties(SDL2::SDL2 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${WEB_INCLUDE}/SDL2")
web_import(PkgConfig::EPOXY)
web_import(PkgConfig::STB INCLUDES "${WEB_INCLUDE}")
web_import(glm::glm INCLUDES "${WEB_INCLUDE}")
web_import(nlohmann_json::nlohmann_json INCLUDES "${WEB_INCLUDE}")
web_import(fmt::fmt INCLUDES "${WEB_INCLUDE}" DEFS FMT_HEADER_ONLY)
web_import(Freetype::Freetype INCLUDES "${WEB_INCLUDE}/freetype2" LIBS "${WEB_LIB}/libfreetype.a")
web_import(SQLite::SQLite3 INCLUDES "${WEB_INCLUDE}" LIBS "${WEB_LIB}/libsqlite3.a")
web_import(Threads::Threads)
set(BULLET_INCLUDE_DIRS "${WEB_INCLUDE}/bullet")
set(BULLET_LIBRARIES "${WEB_LIB}/libBulletDynamics.a" "${WEB_LIB}/libBulletCollision.a" "${WEB_LIB}/libLinearMath.a")

add_library(web_stb STATIC "${CMAKE_SOURCE_DIR}/cmake/web/StbImageWrite.c")
target_include_directories(web_stb SYSTEM PRIVATE "${WEB_INCLUDE}")
set_target_properties(PkgConfig::STB PROPERTIES INTERFACE_LINK_LIBRARIES web_stb)
