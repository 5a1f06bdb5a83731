#!/usr/bin/env bash
# Builds the tests of the libraries without widgets with AddressSanitizer and
# UndefinedBehaviorSanitizer (-DTAWLEX_SANITIZE=ON) in their own folder and runs them.
#   tools/sanitizer-tests.sh                 build-asan, the default set of tests
#   SANITIZE_TESTS='^report_' tools/sanitizer-tests.sh     another selection (ctest -R)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD="${SANITIZE_BUILD_DIR:-build-asan}"
# Tests of logic without windows or the browser engine (test name = target name).
DEFAULT_TESTS='^(platform_(database|settings|text_numbers)_test|demo_school_test|hijri_(table|text|format|icu)_test'
DEFAULT_TESTS+='|report_(formula|file|data|writer|paging|elements)_test|report_designer_model_test|docx_(document|output)_test'
DEFAULT_TESTS+='|utilities_(purgel|labelor)_test|documents_work_table_test|names_grid_test'
DEFAULT_TESTS+='|page_scripts_test|name_import_readers_test|printing_(report_folders|report_runs|rosters)_test'
DEFAULT_TESTS+='|printer_list_design_test|groups_store_test|evaluation_skills_database_test'
DEFAULT_TESTS+='|certificates_document_test|followup_(data|document)_test|details_logic_test'
DEFAULT_TESTS+='|faults_[a-z_]+_test)$'
TESTS="${SANITIZE_TESTS:-$DEFAULT_TESTS}"

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAWLEX_SANITIZE=ON \
  -DTAWLEX_BUILD_TESTS=ON -DTAWLEX_BUILD_BENCHMARKS=OFF >/dev/null
targets=$(cd "$BUILD" && ctest -N -R "$TESTS" | sed -nE 's/^ *Test +#[0-9]+: +([A-Za-z0-9_]+)$/\1/p')
if [ -z "$targets" ]; then
  echo "no tests match $TESTS" >&2
  exit 1
fi
echo "Sanitizer tests: $(echo $targets)"
# shellcheck disable=SC2086
cmake --build "$BUILD" --parallel "$(nproc)" --target $targets

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan.supp:print_suppressions=0}"
cd "$BUILD"
ctest --output-on-failure --parallel "$(nproc)" -R "$TESTS"
