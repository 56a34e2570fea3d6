# Items, hazards and special blocks of the level grid, drawn with the
# shared palette so that they read the same on every world.
set(_kw_art $<TARGET_FILE:kipwren-art>)
set(_kw_common ${KW_FAMILY_DIR}/../tiles/palettes/common.pal)

# ASCII sprites: source name -> picture kipwren_<name>.png
foreach(_n coin ruby amber topaz emerald sapphire amethyst diamond poweritem flame spark spike
           exit fakeexits prizeblock prizeempty msgblock)
  kw_asset_command(OUTPUTS kipwren_${_n}.png
    COMMAND ${_kw_art} sprite ${KW_FAMILY_DIR}/${_n}.spr ${KW_ASSET_DIR}/kipwren_${_n}.png
    DEPENDS kipwren-art ${KW_FAMILY_DIR}/${_n}.spr ${_kw_common})
endforeach()

# The endless-time sign of the level's top bar (24 x 16).
kw_asset_command(OUTPUTS infinitesymbol.png
  COMMAND ${_kw_art} sprite ${KW_FAMILY_DIR}/infinitesymbol.spr ${KW_ASSET_DIR}/infinitesymbol.png
  DEPENDS kipwren-art ${KW_FAMILY_DIR}/infinitesymbol.spr ${_kw_common})

kw_asset_command(OUTPUTS kipwren_portal.png
  COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/portal.scn ${KW_ASSET_DIR}/kipwren_portal.png
  DEPENDS kipwren-art ${KW_FAMILY_DIR}/portal.scn ${_kw_common})

# The twelve conveyor pieces from one scene: direction (-1 left, 1 right,
# 0 plain) and which ends the piece closes (_left: the belt's left end,
# _right: its right end, _one: a belt of one cell, no suffix: the middle).
foreach(_belt "arrow_l;-1" "arrow_r;1" "arrowless;0")
  list(GET _belt 0 _name)
  list(GET _belt 1 _dir)
  foreach(_piece ";0;0" "_left;1;0" "_right;0;1" "_one;1;1")
    list(GET _piece 0 _suffix)
    list(GET _piece 1 _lend)
    list(GET _piece 2 _rend)
    kw_asset_command(OUTPUTS kipwren_${_name}${_suffix}.png
      COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/belt.scn ${KW_ASSET_DIR}/kipwren_${_name}${_suffix}.png
              -D dir=${_dir} -D lend=${_lend} -D rend=${_rend}
      DEPENDS kipwren-art ${KW_FAMILY_DIR}/belt.scn ${_kw_common})
  endforeach()
endforeach()
