# The demo's own pictures: the banner at the top (kipwren_demo), the title's
# name on one line for the bottom (kipwren_titleflat) and the backdrop tiled
# behind the demo level (worldbackground). The letters are the block glyphs
# of letters.scn; the power items and colours come from the story's cast.
set(_kw_art $<TARGET_FILE:kipwren-art>)
set(_kw_demo_shared ${KW_FAMILY_DIR}/letters.scn ${KW_FAMILY_DIR}/../story/cast.scn
    ${KW_FAMILY_DIR}/../story/story.pal ${KW_FAMILY_DIR}/../tiles/palettes/common.pal
    ${KW_FAMILY_DIR}/../tiles/palettes/demo.pal)
foreach(_name kipwren_demo kipwren_titleflat worldbackground)
  kw_asset_command(OUTPUTS ${_name}.png
    COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/${_name}.scn ${KW_ASSET_DIR}/${_name}.png
    DEPENDS kipwren-art ${KW_FAMILY_DIR}/${_name}.scn ${_kw_demo_shared})
endforeach()

# The demo's recording, planned on the demo level by the demo hero himself.
kw_asset_command(OUTPUTS move.dat
  COMMAND $<TARGET_FILE:kipwren-demorec> ${KW_ASSET_DIR}/demoplay.kwl ${KW_ASSET_DIR}/move.dat
  DEPENDS kipwren-demorec ${KW_ASSET_DIR}/demoplay.kwl
  COMMENT "Planning the demo's recording")
