# Start-up of the main window on a data folder with 2,000 students of one school.
add_executable(shell_startup_bench ${CMAKE_CURRENT_LIST_DIR}/shell_startup_bench.cpp)
target_link_libraries(shell_startup_bench PRIVATE tawlex_shell tawlex_mixer)
