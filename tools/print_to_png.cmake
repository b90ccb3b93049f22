# print_to_png: turns a captured printer stream into PNG pages, to look at a printout without
# a printer. The tests decode printouts with the same reader and run the tool itself.
set(KALVERO_PRINTOUT_DIR ${CMAKE_CURRENT_LIST_DIR})
set(KALVERO_PRINTOUT_LIB ${KALVERO_PRINTOUT_DIR}/printout_lib.cpp)
add_executable(print_to_png ${CMAKE_CURRENT_LIST_DIR}/print_to_png.cpp ${KALVERO_PRINTOUT_LIB})
# kalvero_core (the font and the PNG writer) is defined after the tool rules.
target_link_libraries(print_to_png PRIVATE kalvero_core)

cmake_language(DEFER CALL target_sources kalvero_tests PRIVATE ${KALVERO_PRINTOUT_LIB})
cmake_language(DEFER CALL target_include_directories kalvero_tests PRIVATE ${KALVERO_PRINTOUT_DIR})
cmake_language(DEFER CALL target_compile_definitions kalvero_tests PRIVATE
               KALVERO_PRINT_TO_PNG="$<TARGET_FILE:print_to_png>")
cmake_language(DEFER CALL add_dependencies kalvero_tests print_to_png)
