# Runs vokta-relayer (through EMULATOR when set) on a copy of SAMPLE twice: given the file's path, and as the
# host starts it, on JWC_TEMP.TXT beside the program. Both answers must equal EXPECTED; then the program must
# leave a file without entities alone and report a missing one.
# Variables: RELAYER, EMULATOR (may be empty), SAMPLE, EXPECTED, WORK (a scratch folder, recreated).
cmake_minimum_required(VERSION 3.21)  # file(COPY_FILE)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/tool")

function(run_relayer expected_status)
  execute_process(COMMAND ${EMULATOR} ${ARGN} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status
                  ERROR_VARIABLE errors)
  if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "vokta-relayer ${ARGN}: status ${status}, expected ${expected_status}\n${errors}")
  endif()
endfunction()

function(expect_same actual expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${actual}" "${expected}" RESULT_VARIABLE differs)
  if(differs)
    file(READ "${actual}" content)
    message(FATAL_ERROR "${actual} differs from ${expected}:\n${content}")
  endif()
endfunction()

# The path as an argument (relative, so that it means the same under Wine).
file(COPY_FILE "${SAMPLE}" "${WORK}/answer.txt")
run_relayer(0 "${RELAYER}" --layer 3 --colour 5 answer.txt)
expect_same("${WORK}/answer.txt" "${EXPECTED}")

# JWC_TEMP.TXT beside the program.
get_filename_component(name "${RELAYER}" NAME)
file(COPY_FILE "${RELAYER}" "${WORK}/tool/${name}")
file(COPY_FILE "${SAMPLE}" "${WORK}/tool/JWC_TEMP.TXT")
run_relayer(0 "${WORK}/tool/${name}" --layer 3 --colour 5)
expect_same("${WORK}/tool/JWC_TEMP.TXT" "${EXPECTED}")

# Nothing selected: the file stays as it was. No file: a failure.
file(WRITE "${WORK}/empty.txt" "hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\n")
file(COPY_FILE "${WORK}/empty.txt" "${WORK}/empty-before.txt")
run_relayer(1 "${RELAYER}" empty.txt)
expect_same("${WORK}/empty.txt" "${WORK}/empty-before.txt")
run_relayer(2 "${RELAYER}" missing.txt)
run_relayer(2 "${RELAYER}" --layer 16 answer.txt)
