# The sound effects, each rendered by kipwren-sfx from its readable patch, and
# the header that names them for the code ("core/sound_ids.h", made from
# sounds.list). Effects 18, 29, 39 and 52 are loops; their patches make the end
# join the start.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KW_FAMILY_DIR}/sounds.list)
file(STRINGS ${KW_FAMILY_DIR}/sounds.list _kw_sound_lines REGEX "^[0-9]")
set(_kw_sound_numbers "")
set(_kw_sound_names "")
set(_kw_sound_enum "")
foreach(_line IN LISTS _kw_sound_lines)
  if(NOT _line MATCHES "^([0-9]+)[ \t]+([A-Z][A-Z0-9_]*)[ \t]+(.*)$")
    message(FATAL_ERROR "assets/sound/sounds.list: cannot read the line \"${_line}\"")
  endif()
  set(_n ${CMAKE_MATCH_1})
  set(_name ${CMAKE_MATCH_2})
  set(_what ${CMAKE_MATCH_3})
  if(_n IN_LIST _kw_sound_numbers OR _name IN_LIST _kw_sound_names)
    message(FATAL_ERROR "assets/sound/sounds.list: sound ${_n} ${_name} is listed twice")
  endif()
  if(NOT EXISTS ${KW_FAMILY_DIR}/kwsound${_n}.sfx)
    message(FATAL_ERROR "assets/sound/sounds.list: sound ${_n} ${_name} has no patch kwsound${_n}.sfx")
  endif()
  list(APPEND _kw_sound_numbers ${_n})
  list(APPEND _kw_sound_names ${_name})
  string(APPEND _kw_sound_enum "    SFX_${_name} = ${_n},  // ${_what}\n")
  kw_asset_command(OUTPUTS kwsound${_n}.ogg
                   COMMAND $<TARGET_FILE:kipwren-sfx> ${KW_FAMILY_DIR}/kwsound${_n}.sfx ${KW_ASSET_DIR}/kwsound${_n}.ogg
                   DEPENDS kipwren-sfx ${KW_FAMILY_DIR}/kwsound${_n}.sfx)
endforeach()
list(LENGTH _kw_sound_numbers _kw_sound_count)
foreach(_n RANGE 1 ${_kw_sound_count})
  if(NOT _n IN_LIST _kw_sound_numbers)
    message(FATAL_ERROR "assets/sound/sounds.list: the sounds are not numbered 1 to ${_kw_sound_count} (no ${_n})")
  endif()
endforeach()
file(CONFIGURE OUTPUT ${KW_GENERATED_INCLUDE_DIR}/core/sound_ids.h CONTENT
"// Made by the build from assets/sound/sounds.list: the sound effects by name.
#pragma once

namespace kw {

enum Sfx : int {
${_kw_sound_enum}};
constexpr int SOUND_COUNT = ${_kw_sound_count};

}  // namespace kw
")
