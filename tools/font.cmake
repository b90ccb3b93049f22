# The 8 x 14 code-page-437 text font, converted at build time from a PSF console font.
set(KALVERO_CONSOLE_FONT /usr/share/consolefonts/Uni2-VGA14.psf.gz
    CACHE FILEPATH "8 x 14 PSF console font (with Unicode table) the text glyphs come from")
add_executable(psf_to_font ${CMAKE_CURRENT_LIST_DIR}/psf_to_font.cpp)
target_include_directories(psf_to_font PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(psf_to_font PRIVATE ZLIB::ZLIB)
add_custom_command(
  OUTPUT ${KALVERO_GENERATED_DIR}/font_glyphs.cpp
  COMMAND psf_to_font ${KALVERO_CONSOLE_FONT} ${KALVERO_GENERATED_DIR}/font_glyphs.cpp
  DEPENDS psf_to_font ${KALVERO_CONSOLE_FONT}
  COMMENT "Converting the console font to code-page-437 glyphs"
  VERBATIM)
list(APPEND KALVERO_GENERATED_SOURCES ${KALVERO_GENERATED_DIR}/font_glyphs.cpp)
