# The boss of world 15 level 10, the Vazeveraz, and its fire: the body and
# the heads in four views, the hurt heads, the pictures of its destruction
# and of its appearance, and its projectiles. One scene per picture; the
# parts that several views share are drawn by the include files in parts/.
set(_kw_art $<TARGET_FILE:kipwren-art>)
file(GLOB _kw_boss_shared CONFIGURE_DEPENDS ${KW_FAMILY_DIR}/parts/*.inc)
list(APPEND _kw_boss_shared ${KW_FAMILY_DIR}/boss.pal ${KW_FAMILY_DIR}/../tiles/palettes/common.pal)

set(_kw_boss_pictures
  meteorblast boss_fireball boss_fireball2 boss_fireball3 boss_fireball4 boss_firebomb
  appear_wing appear_horn appear_eye body_front body_side body_down body_up head_front head_side head_down head_up)
foreach(_src IN LISTS _kw_boss_pictures)
  set(_out ${_src})
  if(_src MATCHES "^(body|head|appear)_")
    set(_out vazeveraz_${_src})
  endif()
  kw_asset_command(OUTPUTS ${_out}.png
    COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/${_src}.scn ${KW_ASSET_DIR}/${_out}.png -D hurt=0 -D cold=0
    DEPENDS kipwren-art ${KW_FAMILY_DIR}/${_src}.scn ${_kw_boss_shared})
endforeach()

# The pictures of its end are made from its own front view gone cold (the
# fire out, the wings hanging), drawn into the build's work folder first.
set(_kw_boss_work ${CMAKE_CURRENT_BINARY_DIR}/boss_work)
add_custom_command(OUTPUT ${_kw_boss_work}/body_front_cold.png ${_kw_boss_work}/head_front_cold.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_kw_boss_work}
  COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/body_front.scn ${_kw_boss_work}/body_front_cold.png -D hurt=0 -D cold=1
  COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/head_front.scn ${_kw_boss_work}/head_front_cold.png -D hurt=0 -D cold=1
  DEPENDS kipwren-art ${KW_FAMILY_DIR}/body_front.scn ${KW_FAMILY_DIR}/head_front.scn ${_kw_boss_shared}
  WORKING_DIRECTORY ${KW_FAMILY_DIR}
  COMMENT "Making the Vazeveraz gone cold"
  VERBATIM)
kw_asset_command(OUTPUTS vazeveraz_vanishing.png
  COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/vanishing.scn ${KW_ASSET_DIR}/vazeveraz_vanishing.png -I ${_kw_boss_work}
  DEPENDS kipwren-art ${KW_FAMILY_DIR}/vanishing.scn ${_kw_boss_shared}
          ${_kw_boss_work}/body_front_cold.png ${_kw_boss_work}/head_front_cold.png)
kw_asset_command(OUTPUTS vazeveraz_morph.png
  COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/morph.scn ${KW_ASSET_DIR}/vazeveraz_morph.png -I ${KW_ASSET_DIR}
  DEPENDS kipwren-art ${KW_FAMILY_DIR}/morph.scn ${_kw_boss_shared}
          ${KW_ASSET_DIR}/vazeveraz_body_front.png ${KW_ASSET_DIR}/vazeveraz_head_front.png)
foreach(_src frozen break)
  kw_asset_command(OUTPUTS vazeveraz_${_src}.png
    COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/${_src}.scn ${KW_ASSET_DIR}/vazeveraz_${_src}.png -I ${KW_ASSET_DIR}
    DEPENDS kipwren-art ${KW_FAMILY_DIR}/${_src}.scn ${_kw_boss_shared} ${KW_ASSET_DIR}/vazeveraz_vanishing.png)
endforeach()

# The hurt heads: each head's own scene with the eyes shut, the mouth open
# and the cold of the power item on it.
foreach(_view front side down up)
  kw_asset_command(OUTPUTS vazeveraz_head_${_view}_hurt.png
    COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/head_${_view}.scn ${KW_ASSET_DIR}/vazeveraz_head_${_view}_hurt.png -D hurt=1 -D cold=0
    DEPENDS kipwren-art ${KW_FAMILY_DIR}/head_${_view}.scn ${_kw_boss_shared})
endforeach()
