# The world screens: the big letters of WORLD COMPLETE, the picture of the
# congratulations screen, and Kip's rocket (the hub and the story scenes).
set(_kw_art $<TARGET_FILE:kipwren-art>)
set(_kw_pal ${KW_FAMILY_DIR}/palettes)
set(_kw_ws_common ${KW_FAMILY_DIR}/../tiles/palettes/common.pal)

kw_asset_command(OUTPUTS introrocket.png
  COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/introrocket.scn ${KW_ASSET_DIR}/introrocket.png
  DEPENDS kipwren-art ${KW_FAMILY_DIR}/introrocket.scn ${_kw_pal}/rocket.pal ${_kw_ws_common})

set(_kw_ws_look ${CMAKE_BINARY_DIR}/look)
file(MAKE_DIRECTORY ${_kw_ws_look})
add_custom_target(kipwren_worldscreens_look
  COMMAND ${_kw_art} sheet ${_kw_ws_look}/sheet_rocket.png --scale 4 ${KW_ASSET_DIR}/introrocket.png:33x91
  DEPENDS kipwren_assets
  COMMENT "Making the sheets of the world screens' pictures in ${_kw_ws_look}"
  VERBATIM)
