# Effect sprites: sparkles, stars, splashes, the glare star and the menu
# cursors, in the shared palette.
set(_kw_art $<TARGET_FILE:kipwren-art>)
set(_kw_common ${KW_FAMILY_DIR}/../tiles/palettes/common.pal)

foreach(_n kipwren_eyecandy_1 kipwren_eyecandy_4 kipwren_eyecandy_5 star cursor cursorletter)
  string(REPLACE "kipwren_" "" _src ${_n})
  kw_asset_command(OUTPUTS ${_n}.png
    COMMAND ${_kw_art} sprite ${KW_FAMILY_DIR}/${_src}.spr ${KW_ASSET_DIR}/${_n}.png
    DEPENDS kipwren-art ${KW_FAMILY_DIR}/${_src}.spr ${_kw_common})
endforeach()

foreach(_n kipwren_eyecandy_2 kipwren_eyecandy_3 kipwren_eyecandy_6 kipwren_firecircle kipwren_acidcircle)
  string(REPLACE "kipwren_" "" _src ${_n})
  kw_asset_command(OUTPUTS ${_n}.png
    COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/${_src}.scn ${KW_ASSET_DIR}/${_n}.png
    DEPENDS kipwren-art ${KW_FAMILY_DIR}/${_src}.scn ${_kw_common} ${KW_FAMILY_DIR}/../items/flame.spr)
endforeach()
