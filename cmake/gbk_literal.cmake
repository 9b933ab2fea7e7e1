# calvane_gbk_literal(<out-var> <utf-8 text>): the text in GBK as the inside
# of a C string literal, every byte written as \xNN. iconv (the C library's
# converter program) does the conversion, so the literal holds exactly what
# the program's own codec makes of the text.
function(calvane_gbk_literal out text)
  set(scratch "${CMAKE_CURRENT_BINARY_DIR}/gbk_literal")
  file(WRITE "${scratch}.in" "${text}")
  execute_process(COMMAND iconv -f UTF-8 -t GBK "${scratch}.in"
                  OUTPUT_FILE "${scratch}.out" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "\"${text}\" cannot be written in GBK")
  endif()
  file(READ "${scratch}.out" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  string(TOUPPER "${escaped}" escaped)
  string(REPLACE "\\X" "\\x" escaped "${escaped}")
  set(${out} "${escaped}" PARENT_SCOPE)
endfunction()
