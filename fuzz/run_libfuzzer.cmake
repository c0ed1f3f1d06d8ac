# Builds the libFuzzer target with clang in its own folder and runs it for a short while on a
# copy of the seed corpus. Called as: cmake -DSRC=<repo> -DBIN=<dir> -DSECONDS=20 -P run_libfuzzer.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SRC}/fuzz/libfuzzer -B ${BIN} -G Ninja
                        -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring the clang fuzz build failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BIN} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building the fuzz target failed")
endif()
file(REMOVE_RECURSE ${BIN}/corpus)
file(COPY ${SRC}/fuzz/corpus/ DESTINATION ${BIN}/corpus)
execute_process(COMMAND ${BIN}/korva-fuzz-dialect -max_total_time=${SECONDS} -seed=1 -rss_limit_mb=1024 ${BIN}/corpus
                WORKING_DIRECTORY ${BIN} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the fuzz target found a crash (see the reproducer in ${BIN})")
endif()
