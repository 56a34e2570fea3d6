# The world screens: the big letters of WORLD COMPLETE, the picture of the
# congratulations screen, and Kip's rocket (the hub and the story scenes).
set(_kw_art $<TARGET_FILE:kipwren-art>)
set(_kw_pal ${KW_FAMILY_DIR}/palettes)
set(_kw_ws_common ${KW_FAMILY_DIR}/../tiles/palettes/common.pal)

kw_asset_command(OUTPUTS introrocket.png
  COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/introrocket.scn ${KW_ASSET_DIR}/introrocket.png
  DEPENDS kipwren-art ${KW_FAMILY_DIR}/introrocket.scn ${_kw_pal}/rocket.pal ${_kw_ws_common})

# The big letters of WORLD COMPLETE, one scene made per letter with its
# number and width.
set(_kw_ws_out ${CMAKE_CURRENT_BINARY_DIR}/worldscreens)
file(MAKE_DIRECTORY ${_kw_ws_out})
set(PAL_DIR ${_kw_pal})
set(_kw_ws_letters "")
set(L 0)
foreach(_lw "C;40" "D;40" "E;40" "L;28" "M;60" "O;40" "P;40" "R;40" "T;40" "W;60")
  list(GET _lw 0 _letter)
  list(GET _lw 1 W)
  configure_file(${KW_FAMILY_DIR}/bigletter.scn.in ${_kw_ws_out}/bigletter${_letter}.scn @ONLY)
  kw_asset_command(OUTPUTS bigletter${_letter}.png
    COMMAND ${_kw_art} scene ${_kw_ws_out}/bigletter${_letter}.scn ${KW_ASSET_DIR}/bigletter${_letter}.png
    DEPENDS kipwren-art ${_kw_ws_out}/bigletter${_letter}.scn ${KW_FAMILY_DIR}/bigletter.scn.in
            ${_kw_pal}/letters.pal ${_kw_ws_common})
  list(APPEND _kw_ws_letters ${KW_ASSET_DIR}/bigletter${_letter}.png:${W}x48)
  math(EXPR L "${L} + 1")
endforeach()

kw_asset_command(OUTPUTS congratsbackground.png
  COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/congratsbackground.scn ${KW_ASSET_DIR}/congratsbackground.png
  DEPENDS kipwren-art ${KW_FAMILY_DIR}/congratsbackground.scn ${_kw_pal}/congrats.pal
          ${KW_FAMILY_DIR}/../backgrounds/palettes/bg_w15.pal ${KW_FAMILY_DIR}/../tiles/palettes/w15.pal
          ${_kw_ws_common})

set(_kw_ws_look ${CMAKE_BINARY_DIR}/look)
file(MAKE_DIRECTORY ${_kw_ws_look})
add_custom_target(kipwren_worldscreens_look
  COMMAND ${_kw_art} sheet ${_kw_ws_look}/sheet_rocket.png --scale 4 ${KW_ASSET_DIR}/introrocket.png:33x91
  COMMAND ${_kw_art} sheet ${_kw_ws_look}/sheet_bigletters.png --scale 3 ${_kw_ws_letters}
  COMMAND ${_kw_art} sheet ${_kw_ws_look}/sheet_congrats.png --scale 2 ${KW_ASSET_DIR}/congratsbackground.png:348x480
  DEPENDS kipwren_assets
  COMMENT "Making the sheets of the world screens' pictures in ${_kw_ws_look}"
  VERBATIM)
