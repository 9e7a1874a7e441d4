# Renders a manual page as the plain-text user's manual of the Windows
# package: 78 columns, no overstrikes, CR LF line ends and a byte-order mark,
# so that Notepad shows its few non-ASCII characters (the beta) right.
# Usage: cmake -DGROFF=... -DPAGE=page.1 -DOUTPUT=manual.txt -P render_manual.cmake
execute_process(COMMAND ${GROFF} -man -Tutf8 -P-cbou -rLL=78n -rHY=0 ${PAGE}
                OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT errors STREQUAL "")
  message(FATAL_ERROR "${PAGE}: groff failed: ${errors}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 byte_order_mark)
file(WRITE ${OUTPUT} "${byte_order_mark}${text}")
