# The real levels: the level checker over every built level, and the way
# through every level played in the game by the headless runner.
#
# A world whose level source still holds the test placeholders (its header
# says "test levels (layout placeholders") is left out until its author puts
# in the real levels: the placeholders are not meant to pass. CMake looks at
# the sources again whenever one of them changes.
add_dependencies(kipwren_tests kipwren-levelcheck)

set(_kw_real_worlds "")
foreach(_w RANGE 1 15)
  set(_src ${CMAKE_SOURCE_DIR}/assets/levels/world${_w}.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_src})
  file(READ ${_src} _head LIMIT 400)
  if(_head MATCHES "test levels \\(layout placeholders")
    message(STATUS "Levels: world ${_w} still holds its test levels; its level checks wait for the real ones")
  else()
    list(APPEND _kw_real_worlds ${_w})
  endif()
endforeach()

if(_kw_real_worlds)
  list(JOIN _kw_real_worlds "," _kw_world_list)
  set(_kw_ways ${CMAKE_BINARY_DIR}/levels-ways)
  # Every level of these worlds: ways through, secret portals, message
  # blocks, layout rules and the records a good run beats. The ways found
  # are saved for the replays below.
  add_test(NAME levels.check
           COMMAND kipwren-levelcheck --world ${_kw_world_list} --report --save-solutions ${_kw_ways})
  set_tests_properties(levels.check PROPERTIES TIMEOUT 1800 LABELS "levels;slow" FIXTURES_SETUP levels_ways)
  # The way through each level, played in the real game: it must clear the
  # level with the score the checker expects.
  foreach(_w IN LISTS _kw_real_worlds)
    add_test(NAME levels.replay.world${_w}
             COMMAND kipwren-levelcheck --world ${_w} --quiet --jobs 4 --replay $<TARGET_FILE:kipwren-run>
                     --saved-solutions ${_kw_ways})
    set_tests_properties(levels.replay.world${_w} PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77 LABELS "levels;slow"
                         FIXTURES_REQUIRED levels_ways)
  endforeach()
endif()
