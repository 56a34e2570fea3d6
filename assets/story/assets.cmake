# The story pictures: the intro (intro1..21), the scene before the final world
# (boss1..12) and the ending (ending1..15, theendbg, theend and Kip's winking
# eye). Each picture is a scene of its own; the cast (Kip, the elder, the snow
# folk, the items, the rocket) and the scenery they share are the definitions
# of cast.scn, so every picture draws them the same way.
set(_kw_art $<TARGET_FILE:kipwren-art>)
set(_kw_story_shared ${KW_FAMILY_DIR}/cast.scn ${KW_FAMILY_DIR}/story.pal
    ${KW_FAMILY_DIR}/../tiles/palettes/common.pal)

file(GLOB _kw_story_scenes CONFIGURE_DEPENDS ${KW_FAMILY_DIR}/*.scn)
list(REMOVE_ITEM _kw_story_scenes ${KW_FAMILY_DIR}/cast.scn ${KW_FAMILY_DIR}/kipwren_eye.scn)
# The launch pad shows the very rocket sprite that then lifts off from it;
# the end of the devil is painted over the boss fight's own front view.
set(_kw_rocket_args -I ${KW_ASSET_DIR})
set(_kw_rocket_deps ${KW_ASSET_DIR}/introrocket.png)
set(_kw_devil_args -I ${KW_ASSET_DIR})
set(_kw_devil_deps ${KW_ASSET_DIR}/vazeveraz_body_front.png ${KW_ASSET_DIR}/vazeveraz_head_front.png)
foreach(_scn IN LISTS _kw_story_scenes)
  get_filename_component(_name ${_scn} NAME_WE)
  set(_args "")
  set(_deps "")
  if(_name STREQUAL "intro20")
    set(_args ${_kw_rocket_args})
    set(_deps ${_kw_rocket_deps})
  elseif(_name STREQUAL "ending1")
    set(_args ${_kw_devil_args})
    set(_deps ${_kw_devil_deps})
  endif()
  kw_asset_command(OUTPUTS ${_name}.png
    COMMAND ${_kw_art} scene ${_scn} ${KW_ASSET_DIR}/${_name}.png ${_args}
    DEPENDS kipwren-art ${_scn} ${_kw_story_shared} ${_deps})
endforeach()

# The eye is cut from the portrait it is drawn over, so that its open frame
# matches the painting exactly.
kw_asset_command(OUTPUTS kipwren_eye.png
  COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/kipwren_eye.scn ${KW_ASSET_DIR}/kipwren_eye.png -I ${KW_ASSET_DIR}
  DEPENDS kipwren-art ${KW_FAMILY_DIR}/kipwren_eye.scn ${KW_ASSET_DIR}/ending6.png ${_kw_story_shared})
