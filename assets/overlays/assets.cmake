# The overlays of level play: LEVEL CLEAR, MELTED, the HURRY UP band, the
# power-item banner and its caption, and the blast. The banner words are set in block letters made by font.scn.in
# at each size and colour scheme; the build lays the words out and fills them
# into the banner scenes.
set(_kw_art $<TARGET_FILE:kipwren-art>)
set(_kw_ov_out ${CMAKE_BINARY_DIR}/art2/overlays)
file(MAKE_DIRECTORY ${_kw_ov_out})
set(_kw_ov_common ${KW_FAMILY_DIR}/../tiles/palettes/common.pal)

# Letter sizes: height, stroke, chamfer, glyph width (M and W are 1.3 times
# as wide, I and ! a stroke wide).
set(_kw_font_f20 20 4 3 13)
set(_kw_font_f30 30 6 4 19)
set(_kw_font_f36 36 7 5 23)
set(_kw_font_f40 40 8 6 25)

# Three strips per size and scheme: body (g), bevel light (h), extrusion (x).
set(_kw_ov_fonts "")
function(_kw_art2_font size scheme)
  list(GET _kw_font_${size} 0 H)
  list(GET _kw_font_${size} 1 T)
  list(GET _kw_font_${size} 2 C)
  list(GET _kw_font_${size} 3 GW)
  math(EXPR CW "(${GW} * 13 + 9) / 10 + 1")
  set(PAL ${KW_FAMILY_DIR}/palettes/${scheme}.pal)
  set(_scn ${_kw_ov_out}/font_${size}_${scheme}.scn)
  configure_file(${KW_FAMILY_DIR}/font.scn.in ${_scn} @ONLY)
  set(_outs "")
  foreach(_m "g;0" "h;1" "x;-1")
    list(GET _m 0 _tag)
    list(GET _m 1 _mode)
    set(_png ${_kw_ov_out}/font_${size}_${scheme}_${_tag}.png)
    add_custom_command(OUTPUT ${_png}
      COMMAND ${_kw_art} scene ${_scn} ${_png} -D mode=${_mode}
      DEPENDS kipwren-art ${_scn} ${KW_FAMILY_DIR}/font.scn.in ${PAL} ${_kw_ov_common}
      COMMENT "Making banner letters ${size} ${scheme} ${_tag}"
      VERBATIM)
    list(APPEND _outs ${_png})
  endforeach()
  set(_kw_ov_fonts ${_kw_ov_fonts} ${_outs} PARENT_SCOPE)
endfunction()

# Width of one character at a size.
function(_kw_art2_advance out size c)
  list(GET _kw_font_${size} 1 T)
  list(GET _kw_font_${size} 3 GW)
  if(c STREQUAL "I" OR c STREQUAL "!")
    set(_a ${T})
  elseif(c STREQUAL "M" OR c STREQUAL "W")
    math(EXPR _a "(${GW} * 13 + 5) / 10")
  elseif(c STREQUAL " ")
    math(EXPR _a "${GW} / 2")
  else()
    set(_a ${GW})
  endif()
  set(${out} ${_a} PARENT_SCOPE)
endfunction()

# Width of a word: the characters and a gap of half a stroke between them.
function(_kw_art2_width out size text)
  list(GET _kw_font_${size} 1 T)
  math(EXPR _gap "${T} / 2 + 1")
  string(LENGTH "${text}" _n)
  math(EXPR _last "${_n} - 1")
  set(_w 0)
  foreach(_i RANGE 0 ${_last})
    string(SUBSTRING "${text}" ${_i} 1 _c)
    _kw_art2_advance(_a ${size} "${_c}")
    math(EXPR _w "${_w} + ${_a}")
  endforeach()
  math(EXPR _w "${_w} + ${_gap} * ${_last}")
  set(${out} ${_w} PARENT_SCOPE)
endfunction()

# Scene lines that set a word with its top-left corner at (x, y): for each
# letter the extrusion three times down and right, the bevel light a pixel up
# and left, then the body. Writes <out> (the lines) and <out>_X (the x of each
# letter, a list) to the caller.
function(_kw_art2_word out size scheme x y text)
  list(GET _kw_font_${size} 0 H)
  list(GET _kw_font_${size} 1 T)
  list(GET _kw_font_${size} 3 GW)
  math(EXPR CW "(${GW} * 13 + 9) / 10 + 1")
  math(EXPR _gap "${T} / 2 + 1")
  string(LENGTH "${text}" _n)
  math(EXPR _last "${_n} - 1")
  set(_xs "")
  set(_cx ${x})
  foreach(_i RANGE 0 ${_last})
    string(SUBSTRING "${text}" ${_i} 1 _c)
    list(APPEND _xs ${_cx})
    _kw_art2_advance(_a ${size} "${_c}")
    math(EXPR _cx "${_cx} + ${_a} + ${_gap}")
  endforeach()
  set(_lines "")
  foreach(_pass "x;1;1" "x;2;2" "x;3;3" "h;-1;-1" "g;0;0")
    list(GET _pass 0 _tag)
    list(GET _pass 1 _dx)
    list(GET _pass 2 _dy)
    foreach(_i RANGE 0 ${_last})
      string(SUBSTRING "${text}" ${_i} 1 _c)
      if(NOT _c STREQUAL " ")
        list(GET _xs ${_i} _lx)
        string(HEX "${_c}" _hex)
        math(EXPR _f "0x${_hex} - 32")
        math(EXPR _px "${_lx} + ${_dx}")
        math(EXPR _py "${y} + ${_dy}")
        string(APPEND _lines "image font_${size}_${scheme}_${_tag}.png ${_px} ${_py} ${CW} ${H} ${_f}\n")
      endif()
    endforeach()
  endforeach()
  set(${out} "${_lines}" PARENT_SCOPE)
  set(${out}_X "${_xs}" PARENT_SCOPE)
endfunction()

# A word centred in a picture of width pw, top at y.
function(_kw_art2_centred out size scheme pw y text)
  _kw_art2_width(_w ${size} "${text}")
  math(EXPR _x "(${pw} - ${_w}) / 2")
  _kw_art2_word(_l ${size} ${scheme} ${_x} ${y} "${text}")
  set(${out} "${_l}" PARENT_SCOPE)
  set(${out}_X "${_l_X}" PARENT_SCOPE)
  set(${out}_LEFT ${_x} PARENT_SCOPE)
  set(${out}_WIDTH ${_w} PARENT_SCOPE)
endfunction()

_kw_art2_font(f30 gold)
_kw_art2_font(f30 fire)
_kw_art2_font(f36 ice)
_kw_art2_font(f40 star)
_kw_art2_font(f40 starhi)
_kw_art2_font(f20 star)

# A banner scene from its template, with the word lines filled in.
function(_kw_art2_banner name)
  set(PAL_DIR ${KW_FAMILY_DIR}/palettes)
  configure_file(${KW_FAMILY_DIR}/${name}.scn.in ${_kw_ov_out}/${name}.scn @ONLY)
endfunction()

_kw_art2_centred(WORD f30 gold 288 17 "LEVEL CLEAR")
_kw_art2_banner(levelclear)
_kw_art2_centred(WORD f36 ice 220 3 "MELTED")
foreach(_i RANGE 0 5)
  list(GET WORD_X ${_i} DRIPS_X_${_i})
endforeach()
_kw_art2_banner(melted)
_kw_art2_centred(WORD f30 fire 640 8 "HURRY UP!")
_kw_art2_banner(hurryup)
_kw_art2_centred(WORD f20 star 204 4 "YOU GOT THE")
_kw_art2_banner(poweritemtext2)
# the power-item banner: each letter twice (plain and lit), the frame picks
_kw_art2_centred(WORD f40 star 358 9 "POWER ITEM!")
_kw_art2_centred(WORDHI f40 starhi 358 9 "POWER ITEM!")
set(LETTERS "")
set(_k 0)
string(REPLACE "\n" ";" _plain "${WORD}")
string(REPLACE "\n" ";" _lit "${WORDHI}")
list(LENGTH _plain _nl)
math(EXPR _nl "${_nl} - 2")
# Each line belongs to letter (index mod 10), since every pass lists the ten
# letters in order; a letter is lit while the shine passes over it.
foreach(_i RANGE 0 ${_nl})
  list(GET _plain ${_i} _p)
  list(GET _lit ${_i} _q)
  math(EXPR _letter "${_i} % 10")
  string(APPEND LETTERS "if abs(${_letter}-shine)>=1.5\n  ${_p}\nend\nif abs(${_letter}-shine)<1.5\n  ${_q}\nend\n")
endforeach()
_kw_art2_banner(poweritemtext)

set(_kw_ov_deps kipwren-art ${_kw_ov_common} ${_kw_ov_fonts})
foreach(_b "levelclear;levelclear.png" "melted;melted.png" "hurryup;kipwren_hurryup.png"
           "poweritemtext;poweritemtext.png" "poweritemtext2;poweritemtext2.png")
  list(GET _b 0 _name)
  list(GET _b 1 _out)
  kw_asset_command(OUTPUTS ${_out}
    COMMAND ${_kw_art} scene ${_kw_ov_out}/${_name}.scn ${KW_ASSET_DIR}/${_out} -I ${_kw_ov_out} -I ${KW_FAMILY_DIR}
    DEPENDS ${_kw_ov_deps} ${_kw_ov_out}/${_name}.scn ${KW_FAMILY_DIR}/${_name}.scn.in)
endforeach()

foreach(_s "boom;boom.png")
  list(GET _s 0 _name)
  list(GET _s 1 _out)
  kw_asset_command(OUTPUTS ${_out}
    COMMAND ${_kw_art} scene ${KW_FAMILY_DIR}/${_name}.scn ${KW_ASSET_DIR}/${_out}
    DEPENDS kipwren-art ${KW_FAMILY_DIR}/${_name}.scn ${_kw_ov_common})
endforeach()

# Not part of the game: `ninja kipwren_art2_look` makes contact sheets of the
# hero, the overlays, the bars and the backgrounds in build/look/, and a
# screenshot of level 3 of every world from the real game (play_w<n>.png).
set(_kw_look2 ${CMAKE_BINARY_DIR}/look)
file(MAKE_DIRECTORY ${_kw_look2})
set(_kw_a ${KW_ASSET_DIR})
set(_kw_look2_bars "")
set(_kw_look2_bgs "")
set(_kw_look2_shots "")
foreach(_w RANGE 1 15)
  list(APPEND _kw_look2_bars ${_kw_a}/stats_w${_w}.png ${_kw_a}/stats_bg_w${_w}.png ${_kw_a}/stats_bottom_w${_w}.png)
  list(APPEND _kw_look2_bgs ${_kw_a}/world${_w}background.png:640x384)
  list(APPEND _kw_look2_shots COMMAND $<TARGET_FILE:kipwren-run> --null --world ${_w} --level 3 --frames 200
       --shot 200:${_kw_look2}/play_w${_w}.png)
endforeach()
list(APPEND _kw_look2_bgs ${_kw_a}/world15background_2.png:640x384)
list(TRANSFORM _kw_look2_bars APPEND ":640x48")
add_custom_target(kipwren_art2_look
  COMMAND ${_kw_art} sheet ${_kw_look2}/sheet_hero.png --scale 6 --width 1400
          ${_kw_a}/kipwren_stand.png ${_kw_a}/kipwren_walking.png ${_kw_a}/kipwren_jumping.png
          ${_kw_a}/kipwren_falling.png ${_kw_a}/kipwren_stunned.png ${_kw_a}/kipwren_death.png
          ${_kw_a}/kipwren_capture.png ${_kw_a}/kipwren_icon.png
  COMMAND ${_kw_art} sheet ${_kw_look2}/sheet_overlays.png --scale 2 --width 1500
          ${_kw_a}/levelclear.png:288x64 ${_kw_a}/melted.png:220x48 ${_kw_a}/poweritemtext2.png:204x30
          ${_kw_a}/poweritemtext.png:358x62 ${_kw_a}/kipwren_hurryup.png:640x48 ${_kw_a}/boom.png:172x172
  COMMAND ${_kw_art} sheet ${_kw_look2}/sheet_bars.png --scale 1 --width 1320 ${_kw_look2_bars}
  COMMAND ${_kw_art} sheet ${_kw_look2}/sheet_backgrounds.png --scale 1 --width 1320 ${_kw_look2_bgs}
  ${_kw_look2_shots}
  DEPENDS kipwren_assets kipwren-run
  WORKING_DIRECTORY ${KW_FAMILY_DIR}
  COMMENT "Making sheets of the hero, overlays, bars and backgrounds and play screenshots in ${_kw_look2}"
  VERBATIM)
