# Included by bench/CMakeLists.txt when present: the student name pull from the
# sample portal (which lives in the test tree).
if(TARGET tawlex_portal AND TARGET tawlex_sample_portal)
  add_executable(portal_bench ${CMAKE_CURRENT_LIST_DIR}/portal_bench.cpp)
  target_link_libraries(portal_bench PRIVATE tawlex_portal tawlex_sample_portal
    benchmark::benchmark)
endif()
