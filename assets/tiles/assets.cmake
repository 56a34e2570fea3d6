# Level tiles: the fifteen worlds' block sets (and the demo's, and world 15's
# after the boss), glass, and the lava and acid phases, each a 47-frame
# autotile strip made by kipwren-art from a material in this folder.
set(_kw_pal ${KW_FAMILY_DIR}/palettes)
set(_kw_art $<TARGET_FILE:kipwren-art>)

foreach(_w RANGE 1 15)
  kw_asset_command(OUTPUTS blockset_w${_w}.png
    COMMAND ${_kw_art} autotile ${KW_FAMILY_DIR}/w${_w}.mat ${KW_ASSET_DIR}/blockset_w${_w}.png
    DEPENDS kipwren-art ${KW_FAMILY_DIR}/w${_w}.mat ${_kw_pal}/w${_w}.pal ${_kw_pal}/common.pal)
endforeach()
kw_asset_command(OUTPUTS blockset_w15_2.png
  COMMAND ${_kw_art} autotile ${KW_FAMILY_DIR}/w15_2.mat ${KW_ASSET_DIR}/blockset_w15_2.png
  DEPENDS kipwren-art ${KW_FAMILY_DIR}/w15_2.mat ${_kw_pal}/w15.pal ${_kw_pal}/common.pal)
kw_asset_command(OUTPUTS blockset.png
  COMMAND ${_kw_art} autotile ${KW_FAMILY_DIR}/demo.mat ${KW_ASSET_DIR}/blockset.png
  DEPENDS kipwren-art ${KW_FAMILY_DIR}/demo.mat ${_kw_pal}/demo.pal ${_kw_pal}/common.pal)
kw_asset_command(OUTPUTS glassset.png
  COMMAND ${_kw_art} autotile ${KW_FAMILY_DIR}/glass.mat ${KW_ASSET_DIR}/glassset.png
  DEPENDS kipwren-art ${KW_FAMILY_DIR}/glass.mat ${_kw_pal}/common.pal)

# Lava swells through five phases (the game plays 1 2 3 4 5 4 3 2); acid
# runs through eight and starts again.
foreach(_p RANGE 1 5)
  math(EXPR _k "${_p} - 1")
  kw_asset_command(OUTPUTS lava${_p}.png
    COMMAND ${_kw_art} autotile ${KW_FAMILY_DIR}/lava.mat ${KW_ASSET_DIR}/lava${_p}.png --phase ${_k}
    DEPENDS kipwren-art ${KW_FAMILY_DIR}/lava.mat ${_kw_pal}/common.pal)
endforeach()
foreach(_p RANGE 1 8)
  math(EXPR _k "${_p} - 1")
  kw_asset_command(OUTPUTS acid${_p}.png
    COMMAND ${_kw_art} autotile ${KW_FAMILY_DIR}/acid.mat ${KW_ASSET_DIR}/acid${_p}.png --phase ${_k}
    DEPENDS kipwren-art ${KW_FAMILY_DIR}/acid.mat ${_kw_pal}/common.pal)
endforeach()

# Not part of the game: `ninja kipwren_art_look` makes contact sheets of the
# tile, item and effect families and a mock level screen per world in
# build/look/, for looking at the art.
set(_kw_look ${CMAKE_BINARY_DIR}/look)
file(MAKE_DIRECTORY ${_kw_look})
set(_kw_look_cmds "")
set(_kw_skies 1 w1_sky 2 w2_sky 3 w3_sky 4 w4_smog 5 w5_sky 6 w6_space 7 w7_sky 8 w8_sky 9 w9_neon
              10 w10_sky 11 w11_haze 12 w12_cave 13 w13_haze 14 w14_sea 15 w15_smoke 15_2 w15b_sky demo sky)
list(LENGTH _kw_skies _kw_n)
math(EXPR _kw_last "${_kw_n} - 1")
foreach(_i RANGE 0 ${_kw_last} 2)
  math(EXPR _j "${_i} + 1")
  list(GET _kw_skies ${_i} _w)
  list(GET _kw_skies ${_j} SKY)
  if(_w STREQUAL "demo")
    set(WORLD "")
    set(PALETTE ${_kw_pal}/demo.pal)
  elseif(_w STREQUAL "15_2")
    set(WORLD "_w15_2")
    set(PALETTE ${_kw_pal}/w15.pal)
  else()
    set(WORLD "_w${_w}")
    set(PALETTE ${_kw_pal}/w${_w}.pal)
  endif()
  configure_file(${KW_FAMILY_DIR}/look/mock.scn.in ${_kw_look}/mock${WORLD}.scn @ONLY)
  list(APPEND _kw_look_cmds COMMAND ${_kw_art} scene ${_kw_look}/mock${WORLD}.scn ${_kw_look}/mock${WORLD}.png -I ${KW_ASSET_DIR})
endforeach()
add_custom_target(kipwren_art_look
  ${_kw_look_cmds}
  COMMAND ${_kw_art} sheet ${_kw_look}/sheet_tiles.png --width 1560
          ${KW_ASSET_DIR}/blockset_w1.png ${KW_ASSET_DIR}/blockset_w2.png ${KW_ASSET_DIR}/blockset_w3.png
          ${KW_ASSET_DIR}/blockset_w4.png ${KW_ASSET_DIR}/blockset_w5.png ${KW_ASSET_DIR}/blockset_w6.png
          ${KW_ASSET_DIR}/blockset_w7.png ${KW_ASSET_DIR}/blockset_w8.png
  COMMAND ${_kw_art} sheet ${_kw_look}/sheet_tiles2.png --width 1560
          ${KW_ASSET_DIR}/blockset_w9.png ${KW_ASSET_DIR}/blockset_w10.png ${KW_ASSET_DIR}/blockset_w11.png
          ${KW_ASSET_DIR}/blockset_w12.png ${KW_ASSET_DIR}/blockset_w13.png ${KW_ASSET_DIR}/blockset_w14.png
          ${KW_ASSET_DIR}/blockset_w15.png ${KW_ASSET_DIR}/blockset_w15_2.png
  COMMAND ${_kw_art} sheet ${_kw_look}/sheet_liquids.png --width 1560
          ${KW_ASSET_DIR}/blockset.png ${KW_ASSET_DIR}/glassset.png
          ${KW_ASSET_DIR}/lava1.png ${KW_ASSET_DIR}/lava3.png ${KW_ASSET_DIR}/lava5.png
          ${KW_ASSET_DIR}/acid1.png ${KW_ASSET_DIR}/acid3.png ${KW_ASSET_DIR}/acid5.png ${KW_ASSET_DIR}/acid7.png
  COMMAND ${_kw_art} sheet ${_kw_look}/sheet_items.png --width 1560
          ${KW_ASSET_DIR}/kipwren_coin.png ${KW_ASSET_DIR}/kipwren_ruby.png ${KW_ASSET_DIR}/kipwren_amber.png
          ${KW_ASSET_DIR}/kipwren_topaz.png ${KW_ASSET_DIR}/kipwren_emerald.png ${KW_ASSET_DIR}/kipwren_sapphire.png
          ${KW_ASSET_DIR}/kipwren_amethyst.png ${KW_ASSET_DIR}/kipwren_diamond.png ${KW_ASSET_DIR}/kipwren_poweritem.png
          ${KW_ASSET_DIR}/kipwren_flame.png ${KW_ASSET_DIR}/kipwren_spark.png ${KW_ASSET_DIR}/kipwren_spike.png
          ${KW_ASSET_DIR}/kipwren_exit.png ${KW_ASSET_DIR}/kipwren_fakeexits.png ${KW_ASSET_DIR}/kipwren_prizeblock.png
          ${KW_ASSET_DIR}/kipwren_prizeempty.png ${KW_ASSET_DIR}/kipwren_msgblock.png ${KW_ASSET_DIR}/kipwren_portal.png
  COMMAND ${_kw_art} sheet ${_kw_look}/sheet_belts.png --width 1560
          ${KW_ASSET_DIR}/kipwren_arrow_l_left.png ${KW_ASSET_DIR}/kipwren_arrow_l.png ${KW_ASSET_DIR}/kipwren_arrow_l_right.png
          ${KW_ASSET_DIR}/kipwren_arrow_l_one.png ${KW_ASSET_DIR}/kipwren_arrow_r_left.png ${KW_ASSET_DIR}/kipwren_arrow_r.png
          ${KW_ASSET_DIR}/kipwren_arrow_r_right.png ${KW_ASSET_DIR}/kipwren_arrow_r_one.png ${KW_ASSET_DIR}/kipwren_arrowless_left.png
          ${KW_ASSET_DIR}/kipwren_arrowless.png ${KW_ASSET_DIR}/kipwren_arrowless_right.png ${KW_ASSET_DIR}/kipwren_arrowless_one.png
  COMMAND ${_kw_art} sheet ${_kw_look}/sheet_effects.png --width 1560
          ${KW_ASSET_DIR}/kipwren_eyecandy_1.png ${KW_ASSET_DIR}/kipwren_eyecandy_2.png ${KW_ASSET_DIR}/kipwren_eyecandy_3.png
          ${KW_ASSET_DIR}/kipwren_eyecandy_4.png ${KW_ASSET_DIR}/kipwren_eyecandy_5.png:8x8 ${KW_ASSET_DIR}/kipwren_eyecandy_6.png
          ${KW_ASSET_DIR}/kipwren_firecircle.png ${KW_ASSET_DIR}/kipwren_acidcircle.png ${KW_ASSET_DIR}/star.png
          ${KW_ASSET_DIR}/cursor.png ${KW_ASSET_DIR}/cursorletter.png
  WORKING_DIRECTORY ${KW_FAMILY_DIR}
  COMMENT "Making contact sheets and mock level screens in ${_kw_look}"
  VERBATIM)
add_dependencies(kipwren_art_look kipwren_assets)
