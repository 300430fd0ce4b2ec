# Runs one libFuzzer harness for a bounded time (cmake -P; called by the fuzz-run targets).
#   HARNESS  the program      NAME  its short name      SECONDS  how long
#   SOURCE   the fuzz folder  WORK  where the grown corpus, the logs and the inputs that failed are kept
set(corpus ${WORK}/corpus/${NAME})
set(artifacts ${WORK}/artifacts/${NAME})
set(log ${WORK}/${NAME}.log)
file(MAKE_DIRECTORY ${corpus} ${artifacts})

set(args -max_total_time=${SECONDS} -timeout=20 -rss_limit_mb=2560 -print_final_stats=1
         -artifact_prefix=${artifacts}/)
if(EXISTS ${SOURCE}/${NAME}.dict)
  list(APPEND args -dict=${SOURCE}/${NAME}.dict)
endif()
if(EXISTS ${SOURCE}/${NAME}.options)
  file(STRINGS ${SOURCE}/${NAME}.options extra REGEX "^-")
  list(APPEND args ${extra})
endif()

# New inputs go to the first folder only: the seeds in the source tree stay as they are.
execute_process(COMMAND ${HARNESS} ${args} ${corpus} ${SOURCE}/corpus/${NAME}
                RESULT_VARIABLE result OUTPUT_FILE ${log} ERROR_FILE ${log})

file(STRINGS ${log} executed REGEX "^stat::number_of_executed_units:")
file(STRINGS ${log} speed REGEX "^stat::average_exec_per_sec:")
file(GLOB grown ${corpus}/*)
list(LENGTH grown corpusSize)
# A run that ends in a failure prints its figures twice: the last ones count.
foreach(figure executed speed)
  if(${figure})
    list(GET ${figure} -1 ${figure})
  endif()
  string(REGEX REPLACE "[^0-9]" "" ${figure} "${${figure}}")
endforeach()
if(NOT result EQUAL 0)
  file(READ ${log} text)
  string(LENGTH "${text}" length)
  if(length GREATER 6000)
    math(EXPR start "${length} - 6000")
    string(SUBSTRING "${text}" ${start} -1 text)
  endif()
  message(FATAL_ERROR "fuzz ${NAME}: FAILED (exit ${result}) after ${executed} runs; input kept in "
                      "${artifacts}, whole log ${log}\n${text}")
endif()
message(STATUS "fuzz ${NAME}: ${executed} runs in ${SECONDS} s (${speed}/s), corpus ${corpusSize} inputs, no fault")
