# The browser build (emcmake cmake ... -DKALVERO_HOST_BUILD=DIR): the program alone, as a
# WebAssembly module and its loader in site/ beside the page. The generated font and the
# chart picture come from the native build in KALVERO_HOST_BUILD, whose tools made them.
set(KALVERO_HOST_BUILD "" CACHE PATH "native build directory holding generated/ and data/")
if(NOT EXISTS ${KALVERO_HOST_BUILD}/generated/font_glyphs.cpp OR
   NOT EXISTS ${KALVERO_HOST_BUILD}/data/kvz.pic OR NOT EXISTS ${KALVERO_HOST_BUILD}/data/kalvero.png)
  message(FATAL_ERROR "KALVERO_HOST_BUILD (${KALVERO_HOST_BUILD}) holds no generated font, "
                      "chart picture and icon: build the native program first")
endif()

# Header-only libraries from the system, each seen through a folder of its own, so that the
# system's other headers never come before emscripten's.
set(KALVERO_WEB_INCLUDE ${CMAKE_BINARY_DIR}/system-include)
file(MAKE_DIRECTORY ${KALVERO_WEB_INCLUDE})
file(CREATE_LINK /usr/include/nlohmann ${KALVERO_WEB_INCLUDE}/nlohmann SYMBOLIC)

set(KALVERO_WEB_DIR ${CMAKE_SOURCE_DIR}/src/platform/web)
file(GLOB_RECURSE KALVERO_WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
list(FILTER KALVERO_WEB_SOURCES EXCLUDE REGEX
     "/src/app/(main|command_line|engine_commands|design_report|window_module)\\.cpp$")
list(FILTER KALVERO_WEB_SOURCES EXCLUDE REGEX "/src/platform/sdl/sdl_[^/]*\\.cpp$")
list(FILTER KALVERO_WEB_SOURCES EXCLUDE REGEX "/src/platform/files/png_file\\.cpp$")

set(KALVERO_SITE_DIR ${CMAKE_BINARY_DIR}/site)
add_executable(kalvero ${KALVERO_WEB_SOURCES} ${KALVERO_HOST_BUILD}/generated/font_glyphs.cpp)
target_include_directories(kalvero PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_include_directories(kalvero SYSTEM PRIVATE ${KALVERO_WEB_INCLUDE})
target_compile_definitions(kalvero PRIVATE KALVERO_VERSION="${PROJECT_VERSION}")
target_compile_options(kalvero PRIVATE -O2 -fexceptions -include ${KALVERO_WEB_DIR}/web_compat.h)
set_target_properties(kalvero PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${KALVERO_SITE_DIR})
# The chart picture sits where the program looks beside itself (/proc/self/exe points into
# /usr/lib/kalvero, see web_pre.js); IDBFS keeps the current directory between visits.
target_link_options(kalvero PRIVATE
  -O2 -fexceptions -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_kalvero_state_json','_kalvero_type_keys','_kalvero_idle']"
  "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','stringToUTF8','lengthBytesUTF8']"
  --pre-js ${KALVERO_WEB_DIR}/web_pre.js
  --embed-file ${KALVERO_HOST_BUILD}/data/kvz.pic@/usr/lib/kalvero/data/kvz.pic)
set_property(TARGET kalvero APPEND PROPERTY LINK_DEPENDS ${KALVERO_WEB_DIR}/web_pre.js)
# The page and its script beside the module.
set(KALVERO_PAGE_FILES "")
foreach(name index.html web_page.js)
  add_custom_command(OUTPUT ${KALVERO_SITE_DIR}/${name}
                     COMMAND ${CMAKE_COMMAND} -E copy ${KALVERO_WEB_DIR}/${name} ${KALVERO_SITE_DIR}/${name}
                     DEPENDS ${KALVERO_WEB_DIR}/${name} VERBATIM)
  list(APPEND KALVERO_PAGE_FILES ${KALVERO_SITE_DIR}/${name})
endforeach()
# The program's icon, drawn by the native build, as the page's.
add_custom_command(OUTPUT ${KALVERO_SITE_DIR}/kalvero.png
                   COMMAND ${CMAKE_COMMAND} -E copy ${KALVERO_HOST_BUILD}/data/kalvero.png
                           ${KALVERO_SITE_DIR}/kalvero.png
                   DEPENDS ${KALVERO_HOST_BUILD}/data/kalvero.png VERBATIM)
list(APPEND KALVERO_PAGE_FILES ${KALVERO_SITE_DIR}/kalvero.png)
add_custom_target(kalvero_page ALL DEPENDS ${KALVERO_PAGE_FILES})
