# gzip -9n IN > OUT: the best compression, and no name or time in the header,
# so the same source gives the same bytes.
execute_process(COMMAND gzip -9n -c ${IN} OUTPUT_FILE ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    file(REMOVE ${OUT})
    message(FATAL_ERROR "gzip ${IN} failed (${rc})")
endif()
