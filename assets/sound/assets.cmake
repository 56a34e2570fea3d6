# The 54 sound effects, each rendered by kipwren-sfx from its readable patch.
# Effects 18, 29, 39 and 52 are loops; their patches make the end join the start.
foreach(_n RANGE 1 54)
  kw_asset_command(OUTPUTS kwsound${_n}.ogg
                   COMMAND $<TARGET_FILE:kipwren-sfx> ${KW_FAMILY_DIR}/kwsound${_n}.sfx ${KW_ASSET_DIR}/kwsound${_n}.ogg
                   DEPENDS kipwren-sfx ${KW_FAMILY_DIR}/kwsound${_n}.sfx)
endforeach()
