# Kip, the hero: ASCII sprite strips of 16 x 16 cells facing right (the game
# mirrors them), drawn with the shared palette so that he reads the same on
# every world; and the window icon, his face drawn large.
set(_kw_art $<TARGET_FILE:kipwren-art>)
set(_kw_hero_pal ${KW_FAMILY_DIR}/hero.pal ${KW_FAMILY_DIR}/../tiles/palettes/common.pal)

foreach(_n stand walking jumping falling stunned death capture)
  kw_asset_command(OUTPUTS kipwren_${_n}.png
    COMMAND ${_kw_art} sprite ${KW_FAMILY_DIR}/${_n}.spr ${KW_ASSET_DIR}/kipwren_${_n}.png
    DEPENDS kipwren-art ${KW_FAMILY_DIR}/${_n}.spr ${_kw_hero_pal})
endforeach()

kw_asset_command(OUTPUTS kipwren_icon.png
  COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/icon.scn ${KW_ASSET_DIR}/kipwren_icon.png
  DEPENDS kipwren-art ${KW_FAMILY_DIR}/icon.scn ${_kw_hero_pal})
