# The menus' pictures: the file selection's backdrop (also the hub's), the
# page arrow, the help pages' item pictures (cut from the game's own item
# strips), and five small pictures the game registers but never opens.
set(_kw_art $<TARGET_FILE:kipwren-art>)
set(_kw_common ${KW_FAMILY_DIR}/../tiles/palettes/common.pal)

foreach(_n rubarrow startest smallstartest rockettest rocketflame glass)
  kw_asset_command(OUTPUTS ${_n}.png
    COMMAND ${_kw_art} sprite ${KW_FAMILY_DIR}/${_n}.spr ${KW_ASSET_DIR}/${_n}.png
    DEPENDS kipwren-art ${KW_FAMILY_DIR}/${_n}.spr ${_kw_common})
endforeach()

kw_asset_command(OUTPUTS filemenubg.png
  COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/filemenubg.scn ${KW_ASSET_DIR}/filemenubg.png
  DEPENDS kipwren-art ${KW_FAMILY_DIR}/filemenubg.scn ${KW_FAMILY_DIR}/menus.pal ${_kw_common})

set(_kw_help_items kipwren_msgblock.png kipwren_coin.png kipwren_emerald.png kipwren_poweritem.png
    kipwren_flame.png lava1.png acid1.png kipwren_prizeblock.png kipwren_exit.png)
list(TRANSFORM _kw_help_items PREPEND ${KW_ASSET_DIR}/)
kw_asset_command(OUTPUTS help_items.png
  COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/help_items.scn ${KW_ASSET_DIR}/help_items.png -I ${KW_ASSET_DIR}
  DEPENDS kipwren-art ${KW_FAMILY_DIR}/help_items.scn ${_kw_common} ${_kw_help_items})

# Not part of the game: `ninja kipwren_menus_look` makes the contact sheet of
# this family in build/look/.
set(_kw_a ${KW_ASSET_DIR})
add_custom_target(kipwren_menus_look
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/look
  COMMAND ${_kw_art} sheet ${CMAKE_BINARY_DIR}/look/sheet_menus.png --scale 2 --width 1400
          ${_kw_a}/filemenubg.png:640x480 ${_kw_a}/rubarrow.png ${_kw_a}/help_items.png
          ${_kw_a}/startest.png ${_kw_a}/smallstartest.png ${_kw_a}/rockettest.png:16x32
          ${_kw_a}/rocketflame.png:8x12 ${_kw_a}/glass.png
  DEPENDS kipwren_assets
  COMMENT "Making the sheet of the menu pictures in ${CMAKE_BINARY_DIR}/look"
  VERBATIM)
