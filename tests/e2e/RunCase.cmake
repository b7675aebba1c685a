# Runs one program on one fixture folder and compares what it wrote.
#
# A case folder holds the input files, an optional `args` file (one command-line argument per
# line; the text <case> stands for the absolute path of the scratch copy) and `expected/`:
#   expected/stdout.txt   standard output; the release notice, with the empty line before
#                         and after it, stands as the single line "<release notice>", the elapsed-time line as "Elapsed time: <masked>",
#                         the scratch folder's path as <case> and the program's as <program>
#   expected/exit_code    the exit status (0 when the file is absent)
#   expected/absent       names of files that must not exist after the run, one per line
#   expected/<file>       every other file must exist in the scratch folder with these bytes
#                         (the scratch folder's path is written <case> in them too)
#
# Called with -DPROGRAM=<executable> -DCASE_DIR=<folder> -DWORK_DIR=<scratch folder>
# -DNOTICE_FILE=<release notice text> [-DLAUNCHER=<emulator>].

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(GLOB inputs LIST_DIRECTORIES true RELATIVE "${CASE_DIR}" "${CASE_DIR}/*")
foreach(item ${inputs})
  if(NOT item STREQUAL "expected" AND NOT item STREQUAL "args")
    file(COPY "${CASE_DIR}/${item}" DESTINATION "${WORK_DIR}")
  endif()
endforeach()

set(arguments "")
if(EXISTS "${CASE_DIR}/args")
  file(STRINGS "${CASE_DIR}/args" arg_lines)
  foreach(arg ${arg_lines})
    string(REPLACE "<case>" "${WORK_DIR}" arg "${arg}")
    list(APPEND arguments "${arg}")
  endforeach()
endif()

execute_process(
  COMMAND ${LAUNCHER} "${PROGRAM}" ${arguments}
  WORKING_DIRECTORY "${WORK_DIR}"
  OUTPUT_VARIABLE actual_stdout
  ERROR_VARIABLE actual_stderr
  RESULT_VARIABLE actual_exit
  TIMEOUT 60)

function(mask_text input output_var)
  set(text "${input}")
  string(REPLACE "\r\n" "\n" text "${text}")
  file(TO_NATIVE_PATH "${WORK_DIR}" native_work_dir)
  string(REPLACE "${native_work_dir}" "<case>" text "${text}")
  string(REPLACE "${WORK_DIR}" "<case>" text "${text}")
  file(TO_NATIVE_PATH "${PROGRAM}" native_program)
  string(REPLACE "${native_program}" "<program>" text "${text}")
  string(REPLACE "${PROGRAM}" "<program>" text "${text}")
  set(${output_var} "${text}" PARENT_SCOPE)
endfunction()

set(failures "")

# Standard output.
mask_text("${actual_stdout}" stdout_text)
file(READ "${NOTICE_FILE}" notice)
string(REPLACE "\r\n" "\n" notice "${notice}")
string(REPLACE "\n${notice}\n" "<release notice>\n" stdout_text "${stdout_text}")
string(REGEX REPLACE "Elapsed time: [^\n]*" "Elapsed time: <masked>" stdout_text "${stdout_text}")
if(EXISTS "${CASE_DIR}/expected/stdout.txt")
  file(READ "${CASE_DIR}/expected/stdout.txt" expected_stdout)
  string(REPLACE "\r\n" "\n" expected_stdout "${expected_stdout}")
  if(NOT stdout_text STREQUAL expected_stdout)
    file(WRITE "${WORK_DIR}.stdout.actual" "${stdout_text}")
    execute_process(COMMAND diff -u "${CASE_DIR}/expected/stdout.txt" "${WORK_DIR}.stdout.actual"
                    OUTPUT_VARIABLE stdout_diff)
    string(APPEND failures "standard output differs:\n${stdout_diff}\n")
  endif()
endif()

# Exit status.
set(expected_exit 0)
if(EXISTS "${CASE_DIR}/expected/exit_code")
  file(STRINGS "${CASE_DIR}/expected/exit_code" expected_exit LIMIT_COUNT 1)
endif()
if(NOT "${actual_exit}" STREQUAL "${expected_exit}")
  string(APPEND failures "exit status ${actual_exit}, expected ${expected_exit}\nstderr: ${actual_stderr}\n")
endif()

# Files that must not exist.
if(EXISTS "${CASE_DIR}/expected/absent")
  file(STRINGS "${CASE_DIR}/expected/absent" absent_files)
  foreach(name ${absent_files})
    if(EXISTS "${WORK_DIR}/${name}")
      string(APPEND failures "${name} exists but should not\n")
    endif()
  endforeach()
endif()

# Output files, byte for byte.
file(GLOB expected_files RELATIVE "${CASE_DIR}/expected" "${CASE_DIR}/expected/*")
foreach(name ${expected_files})
  if(name STREQUAL "stdout.txt" OR name STREQUAL "exit_code" OR name STREQUAL "absent")
    continue()
  endif()
  if(NOT EXISTS "${WORK_DIR}/${name}")
    string(APPEND failures "${name} was not written\n")
    continue()
  endif()
  file(READ "${CASE_DIR}/expected/${name}" expected_hex HEX)
  file(READ "${WORK_DIR}/${name}" actual_hex HEX)
  # Paths of the scratch folder are masked without touching the line ends of the file.
  file(TO_NATIVE_PATH "${WORK_DIR}" native_work_dir)
  foreach(path "${native_work_dir}" "${WORK_DIR}")
    string(HEX "${path}" path_hex)
    string(HEX "<case>" case_hex)
    string(REPLACE "${path_hex}" "${case_hex}" actual_hex "${actual_hex}")
  endforeach()
  if(NOT actual_hex STREQUAL expected_hex)
    execute_process(COMMAND diff -u --strip-trailing-cr "${CASE_DIR}/expected/${name}" "${WORK_DIR}/${name}"
                    OUTPUT_VARIABLE file_diff)
    string(APPEND failures "${name} differs (bytes):\n${file_diff}\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "case ${CASE_DIR}:\n${failures}")
endif()
