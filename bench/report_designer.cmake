# Included by bench/CMakeLists.txt when present: the report designer's preview.
if(TARGET tawlex_report_designer)
  add_executable(report_designer_bench ${CMAKE_CURRENT_LIST_DIR}/report_designer_bench.cpp)
  target_link_libraries(report_designer_bench PRIVATE tawlex_report_designer benchmark::benchmark)
  target_compile_definitions(report_designer_bench PRIVATE TAWLEX_SEED_DIR="${TAWLEX_SEED_DIR}")
endif()
