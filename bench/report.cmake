# Included by bench/CMakeLists.txt when present: the report engine benchmark.
if(TARGET tawlex_report)
  add_executable(report_bench ${CMAKE_CURRENT_LIST_DIR}/report_bench.cpp)
  target_link_libraries(report_bench PRIVATE tawlex_report benchmark::benchmark)
  target_compile_definitions(report_bench PRIVATE TAWLEX_SEED_DIR="${TAWLEX_SEED_DIR}")
endif()
