# compare_copies(NAMES <relative names> ORIGINALS <folder> COPIES <folder> LABEL <text> OUT <variable>)
# appends to the variable a line for each name whose copy is missing or differs from the
# original, byte for byte; LABEL names the copies' folder in those lines.
function(compare_copies)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "ORIGINALS;COPIES;LABEL;OUT" "NAMES")
  set(failures "${${arg_OUT}}")
  foreach(name ${arg_NAMES})
    if(NOT EXISTS "${arg_COPIES}/${name}")
      string(APPEND failures "${arg_LABEL}/${name} is missing\n")
      continue()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${arg_ORIGINALS}/${name}" "${arg_COPIES}/${name}"
                    RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
      string(APPEND failures "${arg_LABEL}/${name} differs from ${arg_ORIGINALS}/${name}\n")
    endif()
  endforeach()
  set(${arg_OUT} "${failures}" PARENT_SCOPE)
endfunction()
