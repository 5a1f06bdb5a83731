# Start-up of the real program (app/tawlex) on a data folder with 2,000 students of one
# school, against a bare Qt window started the same way, under an Xvfb of its own.
find_package(X11)
if(X11_FOUND)
  add_executable(bare_window ${CMAKE_CURRENT_LIST_DIR}/bare_window.cpp)
  target_link_libraries(bare_window PRIVATE Qt6::Widgets)
  add_executable(shell_startup_bench ${CMAKE_CURRENT_LIST_DIR}/shell_startup_bench.cpp)
  target_link_libraries(shell_startup_bench PRIVATE tawlex_shell X11::X11)
  target_compile_definitions(shell_startup_bench PRIVATE
    TAWLEX_APP="$<TARGET_FILE:tawlex>" TAWLEX_FLOOR="$<TARGET_FILE:bare_window>"
    TAWLEX_SAMPLE_PORTAL="${PROJECT_SOURCE_DIR}/tests/portal/sample_portal/sample_portal.py"
    TAWLEX_PORTAL_FIXTURE="${PROJECT_SOURCE_DIR}/demo/portal_fixture.json")
  add_dependencies(shell_startup_bench tawlex bare_window)
else()
  message(STATUS "No X11 library: shell_startup_bench is not built")
endif()
