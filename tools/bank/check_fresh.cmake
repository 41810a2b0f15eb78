# Rebuilds the bank from its sources into the build tree and fails when the shipped
# data/questions.txt differs: someone edited a source and forgot to run bank_build.
execute_process(COMMAND ${BUILD} --src ${SRC} --out ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "bank_build failed (${rc})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${SHIPPED} RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "data/questions.txt is out of date with data/bank/src: run bank_build")
endif()
