# Music: every .kwm score is rendered by kipwren-music into the Ogg Vorbis
# files named on its `intro`, `loop` and `once` lines, one build step per score.
file(GLOB _kw_music_scores CONFIGURE_DEPENDS ${KW_FAMILY_DIR}/*.kwm)
file(GLOB _kw_music_includes CONFIGURE_DEPENDS ${KW_FAMILY_DIR}/*.kwi)
list(SORT _kw_music_scores)
foreach(_kw_score IN LISTS _kw_music_scores)
  # The score's output lines name its files; read them so they are written once.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_kw_score})
  file(STRINGS ${_kw_score} _kw_lines REGEX "^[ \t]*(intro|loop|once)[ \t]+\"")
  set(_kw_outs "")
  foreach(_kw_line IN LISTS _kw_lines)
    string(REGEX REPLACE "^[ \t]*(intro|loop|once)[ \t]+\"([^\"]+)\".*$" "\\2" _kw_name "${_kw_line}")
    list(APPEND _kw_outs "${_kw_name}")
  endforeach()
  if(NOT _kw_outs)
    message(FATAL_ERROR "${_kw_score} makes no music file")
  endif()
  get_filename_component(_kw_stem ${_kw_score} NAME_WE)
  kw_asset_command(OUTPUTS ${_kw_outs}
                   COMMAND $<TARGET_FILE:kipwren-music> ${_kw_score} ${KW_ASSET_DIR}
                   DEPENDS kipwren-music ${_kw_score} ${_kw_music_includes}
                   COMMENT "Rendering music ${_kw_stem}")
endforeach()
