# arch_add_fp_trap_run(TARGET): runs the test binary TARGET once more, as one
# test, with floating-point traps on, so that an invalid operation, a division
# by zero or an overflow anywhere in the suite stops it with SIGFPE where it
# happens. ASAN_OPTIONS lets a sanitizer build start with the preloaded
# library ahead of the ASan runtime.
if(NOT TARGET fp_traps)
    add_library(fp_traps SHARED ${CMAKE_CURRENT_LIST_DIR}/fp_traps.cpp)
    set_target_properties(fp_traps PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endif()

function(arch_add_fp_trap_run test_target)
    add_test(NAME ${test_target}_fp_traps COMMAND ${test_target})
    set_tests_properties(${test_target}_fp_traps PROPERTIES
        LABELS "core;fp_traps"
        ENVIRONMENT "LD_PRELOAD=$<TARGET_FILE:fp_traps>;ASAN_OPTIONS=verify_asan_link_order=0")
endfunction()
