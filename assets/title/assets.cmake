# The title screen's pictures and our studio mark: the evening scene behind
# the title, the logo with Kip beside his name, the glow strip round the
# logo (made from the built logo, so it always fits), Kip's blink (made from
# the logo's own eye lines), and WRENLIGHT's mark for the logo intro.
set(_kw_art $<TARGET_FILE:kipwren-art>)
set(_kw_title_pal ${KW_FAMILY_DIR}/title.pal ${KW_FAMILY_DIR}/../tiles/palettes/common.pal)

foreach(_n titlebackground kipwren_title kipwren_titleeyes vmlogo)
  kw_asset_command(OUTPUTS ${_n}.png
    COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/${_n}.scn ${KW_ASSET_DIR}/${_n}.png
    DEPENDS kipwren-art ${KW_FAMILY_DIR}/${_n}.scn ${_kw_title_pal} ${KW_FAMILY_DIR}/letters.inc
            ${KW_FAMILY_DIR}/titleeyes.inc ${KW_FAMILY_DIR}/wrenlight.spr)
endforeach()

kw_asset_command(OUTPUTS kipwren_titleoutline.png
  COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/kipwren_titleoutline.scn ${KW_ASSET_DIR}/kipwren_titleoutline.png
          -I ${KW_ASSET_DIR}
  DEPENDS kipwren-art ${KW_FAMILY_DIR}/kipwren_titleoutline.scn ${_kw_title_pal} ${KW_ASSET_DIR}/kipwren_title.png)

# Not part of the game: `ninja kipwren_title_look` makes the contact sheet of
# this family in build/look/.
set(_kw_a ${KW_ASSET_DIR})
add_custom_target(kipwren_title_look
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/look
  COMMAND ${_kw_art} sheet ${CMAKE_BINARY_DIR}/look/sheet_title.png --scale 2 --width 1400
          ${_kw_a}/titlebackground.png:640x480 ${_kw_a}/kipwren_title.png:291x151
          ${_kw_a}/kipwren_titleoutline.png:299x159 ${_kw_a}/kipwren_titleeyes.png:32x30 ${_kw_a}/vmlogo.png:88x56
  DEPENDS kipwren_assets
  COMMENT "Making the sheet of the title pictures in ${CMAKE_BINARY_DIR}/look"
  VERBATIM)
