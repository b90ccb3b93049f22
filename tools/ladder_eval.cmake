# ladder_eval: prints the network end reflection coefficient of a ladder read from stdin,
# computed by the program's own engine; the independent ladder oracle test drives it.
add_executable(ladder_eval ${CMAKE_CURRENT_LIST_DIR}/ladder_eval.cpp)
# kalvero_core is defined after the tool rules; the name is resolved when CMake generates.
target_link_libraries(ladder_eval PRIVATE kalvero_core)
cmake_language(DEFER CALL add_dependencies kalvero_tests ladder_eval)
