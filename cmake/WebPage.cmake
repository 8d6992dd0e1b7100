# The page: downhill.js, .wasm and .data (the fonts) beside index.html in DOWNHILL_WEB_OUT.
set(DOWNHILL_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "where the page is written")
set(WEB_PAGE "${CMAKE_SOURCE_DIR}/app/web")
set(FONT_DIR /usr/share/fonts/truetype/dejavu)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS "${FONT_DIR}/${font}")
    message(FATAL_ERROR "${FONT_DIR}/${font} is missing: scripts/setup installs fonts-dejavu-core")
  endif()
endforeach()

set_target_properties(downhill PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${DOWNHILL_WEB_OUT}" SUFFIX ".js")
target_link_options(downhill PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sENVIRONMENT=web
  # What SDL's browser code calls in the toolchain's JavaScript library.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web/sdl-library-funcs.json"
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','UTF8ToString']"
  "-sEXPORTED_FUNCTIONS=['_main','_downhill_state']"
  "SHELL:--pre-js ${WEB_PAGE}/pre.js"
  "SHELL:--preload-file ${FONT_DIR}/DejaVuSans.ttf@${FONT_DIR}/DejaVuSans.ttf"
  "SHELL:--preload-file ${FONT_DIR}/DejaVuSans-Bold.ttf@${FONT_DIR}/DejaVuSans-Bold.ttf")
set_property(TARGET downhill APPEND PROPERTY LINK_DEPENDS "${WEB_PAGE}/pre.js")

# The page itself follows its source on every build; settings.json is put there once.
add_custom_command(OUTPUT "${DOWNHILL_WEB_OUT}/index.html"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${WEB_PAGE}/index.html" "${DOWNHILL_WEB_OUT}/index.html"
  DEPENDS "${WEB_PAGE}/index.html")
add_custom_target(web_page ALL
  COMMAND ${CMAKE_COMMAND} -DSRC=${WEB_PAGE}/settings.json -DDST=${DOWNHILL_WEB_OUT}/settings.json
          -P "${CMAKE_SOURCE_DIR}/cmake/web/CopyIfMissing.cmake"
  DEPENDS "${DOWNHILL_WEB_OUT}/index.html")
