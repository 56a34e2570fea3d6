# The world backgrounds, drawn at (0, 48) behind the level (640 x 384) and on
# the world-complete screen: one scene per world, each with its own palette
# (the world's tile palette and softer ramps of its own), and the second
# picture of world 15 for after the boss.
set(_kw_art $<TARGET_FILE:kipwren-art>)
set(_kw_tile_pal ${KW_FAMILY_DIR}/../tiles/palettes)

foreach(_w RANGE 1 15)
  set(_pal ${KW_FAMILY_DIR}/palettes/bg_w${_w}.pal)
  kw_asset_command(OUTPUTS world${_w}background.png
    COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/w${_w}.scn ${KW_ASSET_DIR}/world${_w}background.png
    DEPENDS kipwren-art ${KW_FAMILY_DIR}/w${_w}.scn ${_pal} ${_kw_tile_pal}/w${_w}.pal ${_kw_tile_pal}/common.pal)
endforeach()
kw_asset_command(OUTPUTS world15background_2.png
  COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/w15_2.scn ${KW_ASSET_DIR}/world15background_2.png
  DEPENDS kipwren-art ${KW_FAMILY_DIR}/w15_2.scn ${KW_FAMILY_DIR}/palettes/bg_w15.pal
          ${_kw_tile_pal}/w15.pal ${_kw_tile_pal}/common.pal)
