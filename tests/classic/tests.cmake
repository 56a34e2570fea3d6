# The classic game's 44 levels: the checker proves every one can be cleared,
# the secret doors reached and the walkers' paths kept to the attract levels'
# corridors, and that a run of each version beats its default record; the run
# is then played in the game by the headless runner, which must clear every
# level and keep the run's score as the version's best.
add_dependencies(kipwren_tests kipwren-classiccheck kipwren-classicc)
# Three levels at a time: the suite runs other tests beside it, and the
# largest searches hold several hundred megabytes each.
add_test(NAME classic.check
         COMMAND kipwren-classiccheck --report --jobs 3 --replay $<TARGET_FILE:kipwren-run>)
set_tests_properties(classic.check PROPERTIES TIMEOUT 1800 LABELS "classic;slow")
