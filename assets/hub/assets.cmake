# The planet hub: the planets of the carousel (one per world in the world's
# own palette, Duvidur, EXIT, SAVE and its saved look, the two classic
# planets), all 90 x 90 with the planet centred, and the world icons of the
# hub's panel (80 x 64 miniatures of each world, made from the world's own
# background, blocks and items).
set(_kw_art $<TARGET_FILE:kipwren-art>)
set(_kw_pal ${KW_FAMILY_DIR}/palettes)
set(_kw_hub_common ${KW_FAMILY_DIR}/../tiles/palettes/common.pal)

foreach(_w RANGE 1 14)
  kw_asset_command(OUTPUTS planet${_w}.png
    COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/planet${_w}.scn ${KW_ASSET_DIR}/planet${_w}.png
    DEPENDS kipwren-art ${KW_FAMILY_DIR}/planet${_w}.scn ${_kw_pal}/planet${_w}.pal
            ${KW_FAMILY_DIR}/../backgrounds/palettes/bg_w${_w}.pal
            ${KW_FAMILY_DIR}/../tiles/palettes/w${_w}.pal ${_kw_hub_common})
endforeach()
foreach(_p "planetduvidur;planetduvidur.pal" "planetexit;planetmoons.pal" "planetsave;planetmoons.pal"
           "planetsaveok;planetmoons.pal" "planetretro1;retro.pal" "planetretro2;retro.pal")
  list(GET _p 0 _name)
  list(GET _p 1 _palfile)
  kw_asset_command(OUTPUTS ${_name}.png
    COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/${_name}.scn ${KW_ASSET_DIR}/${_name}.png
    DEPENDS kipwren-art ${KW_FAMILY_DIR}/${_name}.scn ${_kw_pal}/${_palfile}
            ${KW_FAMILY_DIR}/../backgrounds/palettes/bg_w15.pal ${KW_FAMILY_DIR}/../tiles/palettes/w15.pal
            ${_kw_hub_common})
endforeach()

# World icons: miniatures laid out with the world's own background (shrunk),
# blocks and items; they are made from those built pictures.
set(_kw_icon_parts "")
foreach(_n kipwren_stand kipwren_coin kipwren_ruby kipwren_amber kipwren_topaz kipwren_emerald kipwren_sapphire
           kipwren_amethyst kipwren_diamond kipwren_poweritem kipwren_prizeblock kipwren_flame kipwren_spark
           kipwren_spike kipwren_msgblock kipwren_exit glassset lava1 acid1
           kipwren_arrow_l kipwren_arrow_l_left kipwren_arrow_l_right kipwren_arrow_l_one
           kipwren_arrow_r kipwren_arrow_r_left kipwren_arrow_r_right kipwren_arrow_r_one)
  list(APPEND _kw_icon_parts ${KW_ASSET_DIR}/${_n}.png)
endforeach()
foreach(_w RANGE 1 15)
  kw_asset_command(OUTPUTS world${_w}icon.png
    COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/icons/world${_w}icon.scn ${KW_ASSET_DIR}/world${_w}icon.png -I ${KW_ASSET_DIR}
    DEPENDS kipwren-art ${KW_FAMILY_DIR}/icons/world${_w}icon.scn ${KW_FAMILY_DIR}/icons/tiles.scn
            ${KW_ASSET_DIR}/world${_w}background.png ${KW_ASSET_DIR}/blockset_w${_w}.png ${_kw_icon_parts}
            ${KW_FAMILY_DIR}/../tiles/palettes/w${_w}.pal ${_kw_hub_common})
endforeach()

# Not part of the game: `ninja kipwren_hub_look` makes the contact sheets of
# the planets and the world icons, and a strip of the hub turning in the
# running game, in build/look/.
set(_kw_hub_look ${CMAKE_BINARY_DIR}/look)
file(MAKE_DIRECTORY ${_kw_hub_look})
set(_kw_hub_shots "")
foreach(_k RANGE 0 11)
  math(EXPR _f "144 + 4 * ${_k}")
  list(APPEND _kw_hub_shots --shot ${_f}:${_kw_hub_look}/hubturn_${_k}.png)
endforeach()
add_custom_target(kipwren_hub_look
  COMMAND $<TARGET_FILE:kipwren-run> --null --frame 9 --input ${KW_FAMILY_DIR}/look/turn.txt --frames 200 ${_kw_hub_shots}
  COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/look/strip.scn ${_kw_hub_look}/hub_turning.png -I ${_kw_hub_look}
  COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/look/planets.scn ${_kw_hub_look}/planets.png -I ${KW_ASSET_DIR}
  COMMAND ${_kw_art} sheet ${_kw_hub_look}/sheet_planets.png --scale 2 ${_kw_hub_look}/planets.png:500x400
  COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/look/icons.scn ${_kw_hub_look}/worldicons.png -I ${KW_ASSET_DIR}
  COMMAND ${_kw_art} sheet ${_kw_hub_look}/sheet_worldicons.png --scale 2 ${_kw_hub_look}/worldicons.png:440x220
  DEPENDS kipwren_assets kipwren-run
  COMMENT "Making the sheets of the hub's planets and world icons and a strip of the turning hub in ${_kw_hub_look}"
  VERBATIM)
