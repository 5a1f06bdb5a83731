# The .docx writer: a long students list written as a document.
if(TARGET tawlex_docx)
  add_executable(docx_bench docx_bench.cpp)
  target_link_libraries(docx_bench PRIVATE tawlex_docx benchmark::benchmark)
endif()
