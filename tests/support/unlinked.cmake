# cmake -DREADELF=<readelf> -DPROGRAMS=<programs> -DSONAMES=<sonames> -P unlinked.cmake
# Fails when the dynamic section of any of PROGRAMS needs one of SONAMES.
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ${READELF} -d ${program} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
  if(failed OR NOT dynamic MATCHES "\\(NEEDED\\)")
    message(FATAL_ERROR "cannot read the dynamic section of ${program}")
  endif()
  foreach(soname IN LISTS SONAMES)
    string(FIND "${dynamic}" "[${soname}]" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${program} is linked to ${soname}")
    endif()
  endforeach()
endforeach()
