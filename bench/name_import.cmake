# Included by bench/CMakeLists.txt when present: the name import's reading of the
# portal's supervision workbook and of the other program's database.
if(TARGET tawlex_name_import)
  add_executable(name_import_bench ${CMAKE_CURRENT_LIST_DIR}/name_import_bench.cpp
    ${PROJECT_SOURCE_DIR}/tests/name_import/workbook_writer.cpp)
  target_link_libraries(name_import_bench PRIVATE tawlex_name_import benchmark::benchmark)
  target_compile_definitions(name_import_bench PRIVATE
    TAWLEX_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
endif()
