# The program's icon, a small Smith chart, drawn at build time as a PNG and an SVG.
add_executable(make_icon ${CMAKE_CURRENT_LIST_DIR}/make_icon.cpp)
# kalvero_core (for the PNG writer) is defined after the tool rules; resolved at generation.
target_link_libraries(make_icon PRIVATE kalvero_core)
add_custom_command(
  OUTPUT ${KALVERO_DATA_DIR}/kalvero.png ${KALVERO_DATA_DIR}/kalvero.svg
  COMMAND make_icon 64 ${KALVERO_DATA_DIR}/kalvero.png ${KALVERO_DATA_DIR}/kalvero.svg
  DEPENDS make_icon
  COMMENT "Drawing the program's icon")
add_custom_target(icon ALL DEPENDS ${KALVERO_DATA_DIR}/kalvero.png ${KALVERO_DATA_DIR}/kalvero.svg)
