# Makes the corpus's sentences when they are not there yet, then runs the evaluation on them.
# -DPYTHON, -DMAKER (tools/make_mixup_corpus.py), -DSENTENCES (the file), -DEVALUATION (the
# program), -DARGUMENTS (its options, a list).
if(NOT EXISTS "${SENTENCES}")
  execute_process(COMMAND "${PYTHON}" "${MAKER}" "${SENTENCES}" OUTPUT_QUIET RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "making the corpus failed (${made})")
  endif()
endif()
execute_process(COMMAND "${EVALUATION}" "${SENTENCES}" ${ARGUMENTS} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the evaluation failed or missed a target (${result})")
endif()
