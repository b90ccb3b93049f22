# The chart picture kvz.pic, computed at build time from the chart geometry.
set(KALVERO_CHART_PICTURE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(KALVERO_CHART_PICTURE_LIB ${KALVERO_CHART_PICTURE_DIR}/chart_picture_lib.cpp)
add_executable(make_chart_picture ${CMAKE_CURRENT_LIST_DIR}/make_chart_picture.cpp
                                  ${KALVERO_CHART_PICTURE_LIB})
# The chart geometry comes from the program's own header.
target_include_directories(make_chart_picture PRIVATE ${CMAKE_SOURCE_DIR}/src)
add_custom_command(
  OUTPUT ${KALVERO_DATA_DIR}/kvz.pic
  COMMAND make_chart_picture ${KALVERO_DATA_DIR}/kvz.pic
  DEPENDS make_chart_picture
  COMMENT "Computing the chart picture kvz.pic")
add_custom_target(chart_picture ALL DEPENDS ${KALVERO_DATA_DIR}/kvz.pic)
list(APPEND KALVERO_DATA_TARGETS chart_picture)

# The tests check the rasteriser and encoder directly. The test target exists only later, and
# a deferred call sees variables as they are then, hence the named directory variable.
cmake_language(DEFER CALL target_sources kalvero_tests PRIVATE ${KALVERO_CHART_PICTURE_LIB})
cmake_language(DEFER CALL target_include_directories kalvero_tests PRIVATE ${KALVERO_CHART_PICTURE_DIR})
