# The students' Word list of the export window: 1,000 students, 8 columns.
if(TARGET tawlex_documents)
  add_executable(documents_bench documents_bench.cpp)
  target_link_libraries(documents_bench PRIVATE tawlex_documents benchmark::benchmark)
  target_compile_definitions(documents_bench PRIVATE TAWLEX_SEED_DIR="${TAWLEX_SEED_DIR}")
endif()
