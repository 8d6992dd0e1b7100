# The page's settings.json is the player's to edit: a rebuild leaves an existing one alone.
if(NOT EXISTS "${DST}")
  configure_file("${SRC}" "${DST}" COPYONLY)
endif()
