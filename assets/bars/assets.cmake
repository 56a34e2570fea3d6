# The bars of level play, per world: "stats_bg_w<n>.png" (the world's
# texture, drawn under both bars), "stats_w<n>.png" (the top bar with the
# slots the game prints into) and "stats_bottom_w<n>.png" (the bottom bar with
# the world's name; the level select shows it too). One template scene makes
# all three; the build fills in each world's palette, labels and name.
set(_kw_art $<TARGET_FILE:kipwren-art>)
set(_kw_bars_out ${CMAKE_BINARY_DIR}/art2/bars)
file(MAKE_DIRECTORY ${_kw_bars_out})

# Scene lines that print TEXT from a font strip whose frames follow the
# character codes from the blank on (frame = code - 32).
function(_kw_art2_text out_var cmd font cw ch adv x y text)
  set(_lines "")
  string(LENGTH "${text}" _len)
  if(_len GREATER 0)
    math(EXPR _last "${_len} - 1")
    foreach(_i RANGE 0 ${_last})
      string(SUBSTRING "${text}" ${_i} 1 _c)
      if(NOT _c STREQUAL " ")
        string(HEX "${_c}" _hex)
        math(EXPR _f "0x${_hex} - 32")
        math(EXPR _x "${x} + ${_i} * ${adv}")
        string(APPEND _lines "  ${cmd} ${font} ${_x} ${y} ${cw} ${ch} ${_f}\n")
      endif()
    endforeach()
  endif()
  set(${out_var} "${${out_var}}${_lines}" PARENT_SCOPE)
endfunction()

set(_kw_world_names SNOWY FIELD JUNGLE INDUSTRIAL MEADOW ORBIT INFERNO ODYSSEY TECHNO DESERT
                    MEGATONIS CRYSTALLINE DUSTY CORAL DUVIDUR)
set(_kw_labelfont ${KW_FAMILY_DIR}/labelfont.spr)

# The labels over the slots, engraved: the dark glyph a pixel down, the light
# one over it.
set(LABELS "")
foreach(_lab "20;SCORE" "564;BEST" "486;WORLD" "516;LV" "276;TIME")
  list(GET _lab 0 _x)
  list(GET _lab 1 _t)
  set(_y 3)
  if(_t STREQUAL "TIME")
    set(_y 39)
  endif()
  math(EXPR _yd "${_y} + 1")
  set(_dark "")
  _kw_art2_text(_dark sprite ${_kw_labelfont} 4 6 4 ${_x} ${_yd} "${_t}")
  set(_dk "")
  string(REPLACE "\n" ";" _dl "${_dark}")
  foreach(_l IN LISTS _dl)
    if(_l MATCHES "^(.* )([0-9]+)$")
      math(EXPR _f "${CMAKE_MATCH_2} + 59")
      string(APPEND _dk "${CMAKE_MATCH_1}${_f}\n")
    endif()
  endforeach()
  string(APPEND LABELS "${_dk}")
  _kw_art2_text(LABELS sprite ${_kw_labelfont} 4 6 4 ${_x} ${_y} "${_t}")
endforeach()

foreach(_w RANGE 1 15)
  math(EXPR _wi "${_w} - 1")
  list(GET _kw_world_names ${_wi} _name)
  string(LENGTH "${_name}" _nl)
  math(EXPR _nx "320 - 4 * ${_nl}")
  set(NAME "")
  _kw_art2_text(NAME image kipwren_font.png 8 16 8 ${_nx} 16 "${_name}")
  set(W ${_w})
  set(PAL ${KW_FAMILY_DIR}/palettes/bar_w${_w}.pal)
  configure_file(${KW_FAMILY_DIR}/bars.scn.in ${_kw_bars_out}/bars_w${_w}.scn @ONLY)
  set(_deps kipwren-art ${_kw_bars_out}/bars_w${_w}.scn ${KW_FAMILY_DIR}/bars.scn.in ${PAL} ${_kw_labelfont}
            ${KW_FAMILY_DIR}/../tiles/palettes/w${_w}.pal ${KW_FAMILY_DIR}/../tiles/palettes/common.pal
            ${KW_ASSET_DIR}/kipwren_font.png ${KW_ASSET_DIR}/kipwren_poweritem.png)
  foreach(_part "0;stats_bg_w${_w}.png" "1;stats_w${_w}.png" "2;stats_bottom_w${_w}.png")
    list(GET _part 0 _p)
    list(GET _part 1 _out)
    kw_asset_command(OUTPUTS ${_out}
      COMMAND ${_kw_art} scene ${_kw_bars_out}/bars_w${_w}.scn ${KW_ASSET_DIR}/${_out} -I ${KW_ASSET_DIR} -D part=${_p}
      DEPENDS ${_deps})
  endforeach()
endforeach()
