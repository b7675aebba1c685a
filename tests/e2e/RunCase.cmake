# Runs one program on one fixture folder and compares what it wrote.
#
# A case folder holds the input files, an optional `args` file (one command-line argument per
# line; the text <case> stands for the absolute path of the scratch copy) and `expected/`:
#   expected/stdout.txt   standard output; the release notice, with the empty line before
#                         and after it, stands as the single line "<release notice>", the elapsed-time line as "Elapsed time: <masked>",
#                         the scratch folder's path as <case> and the program's as <program>
#   expected/stderr.txt   standard error, masked as standard output (not compared when absent)
#   expected/exit_code    the exit status (0 when the file is absent)
#   expected/absent       names of files that must not exist after the run, one per line
#   expected/platform_text
#                         names of written text files whose line break is the platform's, one
#                         per line ("*" and "?" match as in file names); PLATFORM_TEXT adds the
#                         names that hold for every case of the program
#   expected/<file>       every other file must exist in the scratch folder with these bytes
#                         (the scratch folder's path is written <case> in them too, and the
#                         release notice's 12 lines the single line "<release notice>")
#
# Built for Windows (TARGET_SYSTEM Windows, the programs run under wine or natively), the
# expectations are the same except where the platform decides:
#   - <case> in `args` stands for the Windows form of the scratch folder (Z:\...\case when the
#     folder is a Linux one seen through wine), so names with drive letters and "\" are tested;
#   - the Windows forms of the scratch folder and of the program are masked as well, and in a
#     path that follows <case> up to a quote or the end of the line "\" counts as "/";
#   - a platform text file must have the expected bytes with every line ended by CR LF.
# Varnock's output files end their lines with CR LF everywhere and stay byte for byte.
#
# Called with -DPROGRAM=<executable> -DCASE_DIR=<folder> -DWORK_DIR=<scratch folder>
# -DNOTICE_FILE=<release notice text> [-DLAUNCHER=<emulator>] [-DTARGET_SYSTEM=<system name>]
# [-DPLATFORM_TEXT=<names>].
cmake_minimum_required(VERSION 3.25)

set(windows_target OFF)
if(TARGET_SYSTEM STREQUAL "Windows")
  set(windows_target ON)
endif()

# The path as a Windows program sees it: drive-letter paths with "\", and a Linux path through
# wine's drive Z:, which stands for the Linux root.
function(windows_form path output_var)
  string(REPLACE "/" "\\" native "${path}")
  if(NOT path MATCHES "^[A-Za-z]:")
    set(native "Z:${native}")
  endif()
  set(${output_var} "${native}" PARENT_SCOPE)
endfunction()

windows_form("${WORK_DIR}" windows_work_dir)
windows_form("${PROGRAM}" windows_program)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(GLOB inputs LIST_DIRECTORIES true RELATIVE "${CASE_DIR}" "${CASE_DIR}/*")
foreach(item ${inputs})
  if(NOT item STREQUAL "expected" AND NOT item STREQUAL "args")
    file(COPY "${CASE_DIR}/${item}" DESTINATION "${WORK_DIR}")
  endif()
endforeach()

set(case_path "${WORK_DIR}")
if(windows_target)
  set(case_path "${windows_work_dir}")
endif()
set(arguments "")
if(EXISTS "${CASE_DIR}/args")
  file(STRINGS "${CASE_DIR}/args" arg_lines)
  foreach(arg ${arg_lines})
    string(REPLACE "<case>" "${case_path}" arg "${arg}")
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

# In a Windows path that begins with <case>, "\" becomes "/" up to a quote or the line end.
function(forward_slashes_after_case input output_var)
  set(rest "${input}")
  set(result "")
  while(TRUE)
    string(FIND "${rest}" "<case>\\" position)
    if(position EQUAL -1)
      break()
    endif()
    math(EXPR tail_start "${position} + 6")
    string(SUBSTRING "${rest}" 0 ${tail_start} head)
    string(SUBSTRING "${rest}" ${tail_start} -1 rest)
    string(REGEX MATCH "^[^\"'\r\n]*" tail "${rest}")
    string(LENGTH "${tail}" tail_length)
    string(SUBSTRING "${rest}" ${tail_length} -1 rest)
    string(REPLACE "\\" "/" tail "${tail}")
    string(APPEND result "${head}${tail}")
  endwhile()
  set(${output_var} "${result}${rest}" PARENT_SCOPE)
endfunction()

function(mask_text input output_var)
  set(text "${input}")
  string(REPLACE "\r\n" "\n" text "${text}")
  file(TO_NATIVE_PATH "${WORK_DIR}" native_work_dir)
  string(REPLACE "${native_work_dir}" "<case>" text "${text}")
  string(REPLACE "${WORK_DIR}" "<case>" text "${text}")
  file(TO_NATIVE_PATH "${PROGRAM}" native_program)
  string(REPLACE "${native_program}" "<program>" text "${text}")
  string(REPLACE "${PROGRAM}" "<program>" text "${text}")
  if(windows_target)
    string(REPLACE "${windows_program}" "<program>" text "${text}")
    string(REPLACE "${windows_work_dir}" "<case>" text "${text}")
    forward_slashes_after_case("${text}" text)
  endif()
  set(${output_var} "${text}" PARENT_SCOPE)
endfunction()

# The bytes of a text as hexadecimal pairs, each followed by a blank, so that a replacement
# can only match whole bytes.
function(spaced_hex text output_var)
  string(HEX "${text}" hex)
  string(REGEX REPLACE "(..)" "\\1 " hex "${hex}")
  set(${output_var} "${hex}" PARENT_SCOPE)
endfunction()

# A file's bytes (as spaced hexadecimal pairs) with the scratch folder's path masked.
function(masked_file_bytes file_name output_var)
  file(READ "${file_name}" hex HEX)
  string(REGEX REPLACE "(..)" "\\1 " hex "${hex}")
  spaced_hex("<case>" case_hex)
  file(TO_NATIVE_PATH "${WORK_DIR}" native_work_dir)
  set(paths "${native_work_dir}" "${WORK_DIR}")
  if(windows_target)
    list(APPEND paths "${windows_work_dir}")
  endif()
  foreach(path ${paths})
    spaced_hex("${path}" path_hex)
    string(REPLACE "${path_hex}" "${case_hex}" hex "${hex}")
  endforeach()
  # The release notice (a listing repeats it) stands as the line "<release notice>".
  file(READ "${NOTICE_FILE}" notice)
  string(REPLACE "\r\n" "\n" notice "${notice}")
  spaced_hex("${notice}" notice_hex)
  spaced_hex("<release notice>\n" marker_hex)
  string(REPLACE "0a " "0d 0a " notice_crlf_hex "${notice_hex}")
  string(REPLACE "0a " "0d 0a " marker_crlf_hex "${marker_hex}")
  string(REPLACE "${notice_crlf_hex}" "${marker_crlf_hex}" hex "${hex}")
  string(REPLACE "${notice_hex}" "${marker_hex}" hex "${hex}")
  if(windows_target)
    # "<case>\" and the rest of that path up to a quote, CR or LF: "\" (5c) becomes "/" (2f).
    # A byte other than 0a, 0d, 22 and 27:
    set(path_byte "([13-9a-f][0-9a-f]|0[0-9bcef]|2[013-689a-f]) ")
    set(rest "${hex}")
    set(result "")
    while(TRUE)
      string(FIND "${rest}" "${case_hex}5c " position)
      if(position EQUAL -1)
        break()
      endif()
      string(LENGTH "${case_hex}" case_length)
      math(EXPR tail_start "${position} + ${case_length}")
      string(SUBSTRING "${rest}" 0 ${tail_start} head)
      string(SUBSTRING "${rest}" ${tail_start} -1 rest)
      string(REGEX MATCH "^(${path_byte})*" tail "${rest}")
      string(LENGTH "${tail}" tail_length)
      string(SUBSTRING "${rest}" ${tail_length} -1 rest)
      string(REPLACE "5c " "2f " tail "${tail}")
      string(APPEND result "${head}${tail}")
    endwhile()
    set(hex "${result}${rest}")
  endif()
  set(${output_var} "${hex}" PARENT_SCOPE)
endfunction()

# Whether a file name matches one of the names or patterns ("*", "?") in the list.
function(matches_any name patterns output_var)
  set(found OFF)
  foreach(pattern ${patterns})
    string(REGEX REPLACE "([][.+^$(){}|\\\\])" "\\\\\\1" regex "${pattern}")
    string(REPLACE "*" ".*" regex "${regex}")
    string(REPLACE "?" "." regex "${regex}")
    if(name MATCHES "^${regex}$")
      set(found ON)
    endif()
  endforeach()
  set(${output_var} ${found} PARENT_SCOPE)
endfunction()

set(failures "")

# Standard output and standard error, each compared when the case expects it.
file(READ "${NOTICE_FILE}" notice)
string(REPLACE "\r\n" "\n" notice "${notice}")
foreach(stream stdout stderr)
  mask_text("${actual_${stream}}" stream_text)
  string(REPLACE "\n${notice}\n" "<release notice>\n" stream_text "${stream_text}")
  string(REGEX REPLACE "Elapsed time: [^\n]*" "Elapsed time: <masked>" stream_text "${stream_text}")
  if(EXISTS "${CASE_DIR}/expected/${stream}.txt")
    file(READ "${CASE_DIR}/expected/${stream}.txt" expected_text)
    string(REPLACE "\r\n" "\n" expected_text "${expected_text}")
    if(NOT stream_text STREQUAL expected_text)
      file(WRITE "${WORK_DIR}.${stream}.actual" "${stream_text}")
      execute_process(COMMAND diff -u "${CASE_DIR}/expected/${stream}.txt" "${WORK_DIR}.${stream}.actual"
                      OUTPUT_VARIABLE stream_diff)
      string(APPEND failures "${stream}.txt differs:\n${stream_diff}\n")
    endif()
  endif()
endforeach()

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

# Text files written with the platform's line break.
set(platform_text "${PLATFORM_TEXT}")
if(EXISTS "${CASE_DIR}/expected/platform_text")
  file(STRINGS "${CASE_DIR}/expected/platform_text" case_platform_text)
  list(APPEND platform_text ${case_platform_text})
endif()

# Output files, byte for byte.
file(GLOB expected_files RELATIVE "${CASE_DIR}/expected" "${CASE_DIR}/expected/*")
foreach(name ${expected_files})
  if(name STREQUAL "stdout.txt" OR name STREQUAL "stderr.txt" OR name STREQUAL "exit_code" OR name STREQUAL "absent"
     OR name STREQUAL "platform_text")
    continue()
  endif()
  if(NOT EXISTS "${WORK_DIR}/${name}")
    string(APPEND failures "${name} was not written\n")
    continue()
  endif()
  file(READ "${CASE_DIR}/expected/${name}" expected_hex HEX)
  string(REGEX REPLACE "(..)" "\\1 " expected_hex "${expected_hex}")
  set(line_break_note "")
  if(windows_target)
    matches_any("${name}" "${platform_text}" is_platform_text)
    if(is_platform_text)
      # Every line end (LF or CR LF in the expected file) is CR LF on Windows.
      string(REPLACE "0d 0a " "0a " expected_hex "${expected_hex}")
      string(REPLACE "0a " "0d 0a " expected_hex "${expected_hex}")
      set(line_break_note ", every line end expected as CR LF")
    endif()
  endif()
  # Paths of the scratch folder are masked without touching the line ends of the file.
  masked_file_bytes("${WORK_DIR}/${name}" actual_hex)
  if(NOT actual_hex STREQUAL expected_hex)
    execute_process(COMMAND diff -u --strip-trailing-cr "${CASE_DIR}/expected/${name}" "${WORK_DIR}/${name}"
                    OUTPUT_VARIABLE file_diff)
    if(file_diff STREQUAL "")
      set(file_diff "the lines are the same; their line ends or the masked paths differ\n")
    endif()
    string(APPEND failures "${name} differs (bytes${line_break_note}):\n${file_diff}\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "case ${CASE_DIR}:\n${failures}")
endif()
