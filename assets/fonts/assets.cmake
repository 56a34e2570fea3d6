# Fonts and panel pictures, made by kipwren-fontgen from the readable sources
# beside this file: the heading face and the classic game's face (TrueType),
# the two bitmap-font strips and the panel fill and frame.
set(_fg $<TARGET_FILE:kipwren-fontgen>)

kw_asset_command(OUTPUTS gravity_.ttf
  COMMAND ${_fg} ttf ${KW_FAMILY_DIR}/gravity.txt ${KW_ASSET_DIR}/gravity_.ttf
  DEPENDS kipwren-fontgen ${KW_FAMILY_DIR}/gravity.txt)

kw_asset_command(OUTPUTS pcsenior.ttf
  COMMAND ${_fg} ttf ${KW_FAMILY_DIR}/pcsenior.txt ${KW_ASSET_DIR}/pcsenior.ttf
  DEPENDS kipwren-fontgen ${KW_FAMILY_DIR}/pcsenior.txt)

kw_asset_command(OUTPUTS kipwren_font.png
  COMMAND ${_fg} strip ${KW_FAMILY_DIR}/kipwren_font.txt ${KW_ASSET_DIR}/kipwren_font.png
  DEPENDS kipwren-fontgen ${KW_FAMILY_DIR}/kipwren_font.txt)

kw_asset_command(OUTPUTS kipwren_smallfont.png
  COMMAND ${_fg} strip ${KW_FAMILY_DIR}/kipwren_smallfont.txt ${KW_ASSET_DIR}/kipwren_smallfont.png
  DEPENDS kipwren-fontgen ${KW_FAMILY_DIR}/kipwren_smallfont.txt)

kw_asset_command(OUTPUTS tile_bg.png
  COMMAND ${_fg} png ${KW_FAMILY_DIR}/tile_bg.txt ${KW_ASSET_DIR}/tile_bg.png
  DEPENDS kipwren-fontgen ${KW_FAMILY_DIR}/tile_bg.txt)

kw_asset_command(OUTPUTS table_border.png
  COMMAND ${_fg} png ${KW_FAMILY_DIR}/table_border.txt ${KW_ASSET_DIR}/table_border.png
  DEPENDS kipwren-fontgen ${KW_FAMILY_DIR}/table_border.txt)
