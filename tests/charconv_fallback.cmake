# The core's and the planner's GoogleTests once more, in a build of their own
# that converts doubles through printf and strtod: the path taken where the
# standard library has no floating-point to_chars/from_chars (WebAssembly).
#   cmake -DSOURCE=<tests/crosscpu> -DBINARY=<dir> -DFLAGS=<C++ flags> -P charconv_fallback.cmake
foreach(step configure build test)
    if(step STREQUAL configure)
        set(command ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G Ninja -DCMAKE_BUILD_TYPE=Release
                    -DVORNAQUIST_CROSS_TESTS=ON -DVORNAQUIST_CHARCONV_FALLBACK=ON "-DCMAKE_CXX_FLAGS=${FLAGS}")
    elseif(step STREQUAL build)
        # Two jobs: this runs beside the other tests.
        set(command ${CMAKE_COMMAND} --build ${BINARY} -j 2 --target calc_tests cli_tests)
    else()
        set(command ${CMAKE_CTEST_COMMAND} --test-dir ${BINARY} --output-on-failure -R "^(calc|cli)_tests$")
    endif()
    execute_process(COMMAND ${command} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "charconv fallback: ${step} failed")
    endif()
endforeach()
