# The level files: one readable source per world and one for the demo,
# compiled by kipwren-levelc into "world1.kwl" ... "world15.kwl" and
# "demoplay.kwl".
foreach(_w RANGE 1 15)
  kw_asset_command(
    OUTPUTS world${_w}.kwl
    COMMAND $<TARGET_FILE:kipwren-levelc> ${KW_FAMILY_DIR}/world${_w}.txt ${KW_ASSET_DIR}/world${_w}.kwl
    DEPENDS kipwren-levelc ${KW_FAMILY_DIR}/world${_w}.txt
    COMMENT "Compiling levels of world ${_w}")
endforeach()
kw_asset_command(
  OUTPUTS demoplay.kwl
  COMMAND $<TARGET_FILE:kipwren-levelc> ${KW_FAMILY_DIR}/demoplay.txt ${KW_ASSET_DIR}/demoplay.kwl
  DEPENDS kipwren-levelc ${KW_FAMILY_DIR}/demoplay.txt
  COMMENT "Compiling the demo level")
