# Table conversions against ICU's Umm al-Qura calendar (ICU is linked by this benchmark only).
pkg_check_modules(TAWLEX_HIJRI_BENCH_ICU IMPORTED_TARGET icu-uc icu-i18n)
if(TARGET tawlex_hijri AND TAWLEX_HIJRI_BENCH_ICU_FOUND)
  add_executable(hijri_bench hijri_bench.cpp)
  target_link_libraries(hijri_bench PRIVATE tawlex_hijri benchmark::benchmark
                        PkgConfig::TAWLEX_HIJRI_BENCH_ICU)
endif()
