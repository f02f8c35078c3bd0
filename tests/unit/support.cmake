# The fake central and the station's frames, shared by the unit tests and the benchmarks.
include_guard(GLOBAL)
set(_zelvo_unit_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(zelvo_test_support STATIC
  ${_zelvo_unit_dir}/fake_central.cpp ${_zelvo_unit_dir}/trames_borne.cpp)
target_include_directories(zelvo_test_support PUBLIC ${_zelvo_unit_dir})
target_link_libraries(zelvo_test_support PUBLIC zelvo_lib)
