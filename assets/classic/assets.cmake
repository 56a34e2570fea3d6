# The classic mini-game: its tiles, hero, menu cursor and ending stars, drawn
# by kipwren-art in the four-level palette of retro.pal, and its two level
# sets, compiled by kipwren-classicc from the readable sources beside this
# file into "classickw1.dat" and "classickw2.dat".
set(_kw_art $<TARGET_FILE:kipwren-art>)
set(_kw_retro_pal ${KW_FAMILY_DIR}/retro.pal)

foreach(_n retro_blocks retro_blocks2 retrokipwren retrocursor retrostar1 retrostar2)
  kw_asset_command(OUTPUTS ${_n}.png
    COMMAND ${_kw_art} sprite ${KW_FAMILY_DIR}/${_n}.spr ${KW_ASSET_DIR}/${_n}.png
    DEPENDS kipwren-art ${KW_FAMILY_DIR}/${_n}.spr ${_kw_retro_pal})
endforeach()

foreach(_v 1 2)
  kw_asset_command(OUTPUTS classickw${_v}.dat
    COMMAND $<TARGET_FILE:kipwren-classicc> ${KW_FAMILY_DIR}/classic${_v}.txt ${KW_ASSET_DIR}/classickw${_v}.dat
    DEPENDS kipwren-classicc ${KW_FAMILY_DIR}/classic${_v}.txt
    COMMENT "Compiling the classic levels of version ${_v}")
endforeach()
